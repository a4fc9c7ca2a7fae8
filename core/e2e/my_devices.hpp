#pragma once
// The account's devices at the key service (GET v1/e2e/devices) and taking one of them out of
// end-to-end encryption (DELETE v1/e2e/devices/{id}).

#include <string>
#include <string_view>
#include <vector>

#include <boost/asio/awaitable.hpp>

#include "core/api/api_client.hpp"
#include "core/base/error.hpp"
#include "core/base/uuid.hpp"
#include "core/json/json_reader.hpp"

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

boost::asio::awaitable<core::CoreResult<MyDevices>> api_e2e_my_devices(const core::ApiClient& api,
                                                                       std::string_view token);

// Success is any 2xx answer; its body is not read.
boost::asio::awaitable<core::CoreResult<void>> api_e2e_remove_device(const core::ApiClient& api,
                                                                     std::string_view token,
                                                                     core::Uuid device_id);

}  // namespace zelto::e2e
