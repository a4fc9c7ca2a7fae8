#include "core/e2e/key_service_reply.hpp"

#include <string>

#include "core/base/log.hpp"

namespace zelto::e2e {

core::CoreError e2e_decode_failure(const core::json::ReadError& error) {
  // A reader quotes the value it refused; the quote and what follows it stay out of the log.
  const std::string& message = error.message;
  const std::string_view reason(message.data(), std::min(message.find('"'), message.size()));
  core::log::debug("e2e", "could not decode the response", {{"reason", reason}});
  return core::CoreError::protocol("could not decode the response");
}

core::json::Status b64_field_read(core::json::Reader& r, crypto::Bytes& out) {
  return core::json::read_base64(r, out);
}

core::ApiRequest e2e_request(const core::ApiClient& api, std::string_view method,
                             std::string_view path, std::string_view token) {
  return core::api_request_build(api, method, path, std::optional<std::string_view>(token));
}

}  // namespace zelto::e2e
