#pragma once
// The account's devices at the key service (GET v1/e2e/devices) and taking one of them out of
// end-to-end encryption (DELETE v1/e2e/devices/{id}): the requests, and the same as the person's
// own authorised calls, which take no engine lock and change nothing of this device's state.

#include <string>
#include <string_view>
#include <vector>

#include <boost/asio/awaitable.hpp>

#include "core/api/api_client.hpp"
#include "core/base/error.hpp"
#include "core/base/uuid.hpp"
#include "core/json/json_reader.hpp"
#include "core/json/json_writer.hpp"
#include "core/session/account_session.hpp"

namespace zelto::e2e {

// Every key required, none null.
struct MyDevice {
  core::Uuid device_id;
  std::string name;
  std::string platform;
  std::string app_version;
  std::string created_at;    // RFC 3339, as sent
  std::string last_used_at;  // RFC 3339, as sent
  bool signed_in = false;
  bool current = false;  // the device that asked
};

struct MyDevices {
  std::vector<MyDevice> items;
};

core::json::Status read_json(core::json::Reader& r, MyDevice& out);
core::json::Status read_json(core::json::Reader& r, MyDevices& out);
// The eight keys in the order read, the id as lower-case hyphenated text.
void write_json(core::json::Writer& w, const MyDevice& device);

boost::asio::awaitable<core::CoreResult<MyDevices>> api_e2e_my_devices(const core::ApiClient& api,
                                                                       std::string_view token);

// Success is any 2xx answer; its body is not read.
boost::asio::awaitable<core::CoreResult<void>> api_e2e_remove_device(const core::ApiClient& api,
                                                                     std::string_view token,
                                                                     core::Uuid device_id);

// Under the authorised-call rule, with the session's token (none: "client.wrong_state"). The list
// comes in the server's order; an answer that does not read is "client.protocol"; the server's
// codes pass through.
boost::asio::awaitable<core::CoreResult<MyDevices>> e2e_my_devices(core::AccountSession& session);
// Not refused for the asking device itself: the server's answer decides.
boost::asio::awaitable<core::CoreResult<void>> e2e_remove_device(core::AccountSession& session,
                                                                 core::Uuid device_id);

}  // namespace zelto::e2e
