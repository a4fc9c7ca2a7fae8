/*
 * Reads and writes the account's recovery blob at the key service, and turns a read into a yes or
 * no on whether one exists. Nothing here looks inside the blob; it is base64 only within the JSON.
 */
#include "core/e2e/recovery.hpp"

#include "core/base/base64.hpp"
#include "core/e2e/key_service_reply.hpp"
#include "core/json/json_writer.hpp"

namespace zelto::e2e {

namespace json = core::json;

json::Status read_json(json::Reader& r, Recovery& out) {
  return json::read_record_or_array(r, json::required("blob", out.blob, b64_field_read),
                                    json::required("version", out.version));
}

boost::asio::awaitable<core::CoreResult<Recovery>> api_e2e_recovery_get(const core::ApiClient& api,
                                                                        std::string_view token) {
  auto request = e2e_request(api, "GET", "v1/e2e/recovery", token);
  co_return co_await e2e_send_json<Recovery>(std::move(request));
}

boost::asio::awaitable<core::CoreResult<Recovery>> api_e2e_recovery_put(const core::ApiClient& api,
                                                                        std::string_view token,
                                                                        crypto::BytesView blob) {
  core::json::Writer body;
  body.begin_object();
  body.field("blob", core::base64_encode(blob));
  // Sent as 0 with each put; the version the server answers comes back in the returned Recovery.
  body.field("version", 0);
  body.end_object();
  auto request = e2e_request(api, "PUT", "v1/e2e/recovery", token);
  request.json_body(body.take());
  co_return co_await e2e_send_json<Recovery>(std::move(request));
}

boost::asio::awaitable<core::CoreResult<bool>> e2e_recovery_exists(const core::ApiClient& api,
                                                                   std::string_view token) {
  auto recovery = co_await api_e2e_recovery_get(api, token);
  if (recovery) co_return true;
  const auto* answer = recovery.error().get_if<core::CoreError::Api>();
  // Only the code for no recovery means false. A lost connection or another refusal is passed on
  // as an error, so a caller cannot mistake it for an account without one.
  if (answer && answer->code == code_no_recovery) co_return false;
  co_return core::fail(std::move(recovery).error());
}

}  // namespace zelto::e2e
