/*
 * Lists the account's devices at the key service and removes one, in two layers: the api_
 * functions build and send a single request with a token they are given, and the session functions
 * wrap them in e2e_authorised, which supplies the token. The JSON readers turn the answer into
 * MyDevices, whose items are MyDevice records.
 */
#include "core/e2e/my_devices.hpp"

#include "core/e2e/engine_authorised.hpp"
#include "core/e2e/key_service_reply.hpp"

namespace zelto::e2e {

namespace json = core::json;

json::Status read_json(json::Reader& r, MyDevice& out) {
  // The fields stand in the order write_json below writes them; a key added to one must be added
  // to the other at the same place.
  return json::read_record_or_array(
      r, json::required("device_id", out.device_id), json::required("name", out.name),
      json::required("platform", out.platform), json::required("app_version", out.app_version),
      json::required("created_at", out.created_at),
      json::required("last_used_at", out.last_used_at), json::required("signed_in", out.signed_in),
      json::required("current", out.current));
}

json::Status read_json(json::Reader& r, MyDevices& out) {
  return json::read_record_or_array(r, json::required("items", out.items));
}

void write_json(json::Writer& w, const MyDevice& device) {
  w.begin_object();
  w.field("device_id", device.device_id);
  w.field("name", device.name);
  w.field("platform", device.platform);
  w.field("app_version", device.app_version);
  w.field("created_at", device.created_at);
  w.field("last_used_at", device.last_used_at);
  w.field("signed_in", device.signed_in);
  w.field("current", device.current);
  w.end_object();
}

boost::asio::awaitable<core::CoreResult<MyDevices>> api_e2e_my_devices(const core::ApiClient& api,
                                                                       std::string_view token) {
  auto request = e2e_request(api, "GET", "v1/e2e/devices", token);
  co_return co_await e2e_send_json<MyDevices>(std::move(request));
}

boost::asio::awaitable<core::CoreResult<void>> api_e2e_remove_device(const core::ApiClient& api,
                                                                     std::string_view token,
                                                                     core::Uuid device_id) {
  auto request = e2e_request(api, "DELETE", "v1/e2e/devices/" + uuid_text(device_id), token);
  co_return co_await core::api_send_empty(std::move(request));
}

boost::asio::awaitable<core::CoreResult<MyDevices>> e2e_my_devices(core::AccountSession& session) {
  const core::ApiClient& api = session.api();
  // The lambda takes the token as an argument and makes a fresh request from it, so nothing is
  // tied to one token. The awaitable it returns holds only a view, so the SecretString must
  // outlive the await.
  auto ask = [&api](const base::SecretString& token) {
    return api_e2e_my_devices(api, token.view());
  };
  auto asking = e2e_authorised(session, std::move(ask));
  co_return co_await std::move(asking);
}

boost::asio::awaitable<core::CoreResult<void>> e2e_remove_device(core::AccountSession& session,
                                                                 core::Uuid device_id) {
  const core::ApiClient& api = session.api();
  // device_id is copied into the lambda, while api is a reference obtained from the session, which
  // must stay alive until the await ends.
  auto remove = [&api, device_id](const base::SecretString& token) {
    return api_e2e_remove_device(api, token.view(), device_id);
  };
  auto removing = e2e_authorised(session, std::move(remove));
  co_return co_await std::move(removing);
}

}  // namespace zelto::e2e
