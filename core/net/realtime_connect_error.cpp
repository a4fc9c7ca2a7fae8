#include "core/net/realtime_connect_error.hpp"

#include <string>

#include "core/base/error_codes.hpp"

namespace zelto::core {

CoreError realtime_connect_error(const ConnectFailure& failure) {
  switch (failure.kind) {
    case ConnectFailure::Kind::io:
      return CoreError::offline();
    case ConnectFailure::Kind::tls_name:
      return CoreError::tls();
    case ConnectFailure::Kind::upgrade_status:
      if (failure.status == 401) {
        return CoreError::api(std::string(codes::realtime_ticket_invalid), std::nullopt, 401);
      }
      return CoreError::api(std::string(codes::server_unexpected), std::nullopt, failure.status);
    case ConnectFailure::Kind::other:
      break;
  }
  return CoreError::protocol("realtime connect failed");
}

}  // namespace zelto::core
