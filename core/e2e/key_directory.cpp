/*
 * Requests one person's directory entry and reads the JSON reply into the header's structs. The
 * overload for Directory relies on those for AccountKeyInfo and Device, and key and certificate
 * bytes pass through b64_field_read on the way in.
 */
#include "core/e2e/key_directory.hpp"

#include "core/e2e/key_service_reply.hpp"

namespace zelto::e2e {

namespace json = core::json;

// The length of the decoded key is not checked here; accept_under_lock leaves a wrong length to
// the trust store.
json::Status read_json(json::Reader& r, AccountKeyInfo& out) {
  return json::read_record_or_array(r, json::required("id", out.id),
                                    json::required("public_key", out.public_key, b64_field_read));
}

json::Status read_json(json::Reader& r, Device& out) {
  return json::read_record_or_array(
      r, json::required("device_id", out.device_id), json::required("user_id", out.user_id),
      json::required("suite", out.suite),
      json::required("signature_key", out.signature_key, b64_field_read),
      json::required("certificate", out.certificate, b64_field_read));
}

json::Status read_json(json::Reader& r, Directory& out) {
  // Emptied up front, so a reply without this field gives an empty list whatever the struct held
  // before.
  out.revoked_devices.clear();
  return json::read_record_or_array(r, json::required("user_id", out.user_id),
                                    json::optional("account_key", out.account_key),
                                    json::required("devices", out.devices),
                                    json::defaulted("revoked_devices", out.revoked_devices));
}

boost::asio::awaitable<core::CoreResult<Directory>> api_e2e_user_devices(const core::ApiClient& api,
                                                                         std::string_view token,
                                                                         core::Uuid user_id) {
  auto request = e2e_request(api, "GET", "v1/e2e/users/" + uuid_text(user_id) + "/devices", token);
  co_return co_await e2e_send_json<Directory>(std::move(request));
}

}  // namespace zelto::e2e
