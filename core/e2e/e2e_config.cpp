/*
 * Fetches the key service's configuration and reads its JSON into a Config.
 */
#include "core/e2e/e2e_config.hpp"

#include <array>

#include "core/e2e/key_service_reply.hpp"

namespace zelto::e2e {

namespace json = core::json;

namespace {

// The only texts read_mode accepts. A new mode needs its entry here and a larger array size, or
// replies naming it fail to read.
constexpr std::array<json::EnumText<EncryptMode>, 3> mode_texts{{
    {"off", EncryptMode::off},
    {"dms", EncryptMode::dms},
    {"all", EncryptMode::all},
}};

json::Status read_mode(json::Reader& r, EncryptMode& out) {
  return json::read_enum<EncryptMode>(r, out, mode_texts);
}

}  // namespace

json::Status read_json(json::Reader& r, Config& out) {
  // Cleared first because this field may be absent from the reply, and a Config used before must
  // not carry its old value over.
  out.required = false;
  return json::read_record_or_array(r, json::required("mode", out.mode, read_mode),
                                    json::required("suite", out.suite),
                                    json::required("max_group_devices", out.max_group_devices),
                                    json::defaulted("required", out.required));
}

boost::asio::awaitable<core::CoreResult<Config>> api_e2e_config(const core::ApiClient& api,
                                                                std::string_view token) {
  auto request = e2e_request(api, "GET", "v1/e2e/config", token);
  co_return co_await e2e_send_json<Config>(std::move(request));
}

}  // namespace zelto::e2e
