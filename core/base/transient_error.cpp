/*
 * Tests the connection codes first and the server's status second, so an error that carries no API
 * answer can still count as transient.
 */
#include "core/base/transient_error.hpp"

#include <string_view>

#include "core/base/error_codes.hpp"

namespace zelto::core {

bool is_transient(const CoreError& error) {
  const std::string_view code = err_code(error);
  if (code == codes::network_offline || code == codes::network_timeout) return true;
  const auto* api = error.get_if<CoreError::Api>();
  return api != nullptr && (api->status == 429 || api->status >= 500) &&
         api->code != codes::conversation_slow_mode;
}

}  // namespace zelto::core
