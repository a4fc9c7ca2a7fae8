/*
 * Answers an account's device list for the fake server from what a scenario stored beforehand.
 * Each request is tied to an account by its bearer token, and the stored entries are then filtered
 * against the removals another route object keeps, so a removed device disappears without being
 * erased here.
 */
#include "tests/fake_server/my_device_routes.hpp"

#include <utility>

#include <nlohmann/json.hpp>

namespace zelto::fake {

void MyDeviceRoutes::set_devices(const std::string& account, std::vector<MyDeviceEntry> devices) {
  std::lock_guard lock(mutex_);
  devices_[account] = std::move(devices);
}

FakeResponse MyDeviceRoutes::list(const CapturedRequest& request) {
  FakeResponse refusal;
  const auto viewer = chats_.bearer_user(request, refusal);
  if (!viewer) return refusal;
  const std::set<std::string> removed = removals_.removed_devices(*viewer);
  nlohmann::ordered_json items = nlohmann::ordered_json::array();
  // Taken after the removals are read, so this mutex is not held during that call.
  std::lock_guard lock(mutex_);
  // An account with no stored list gets an empty one here, so it is answered with no items, not
  // refused.
  for (const MyDeviceEntry& device : devices_[*viewer]) {
    if (removed.contains(device.device_id)) continue;
    items.push_back({{"device_id", device.device_id},
                     {"name", device.name},
                     {"platform", device.platform},
                     {"app_version", device.app_version},
                     {"created_at", device.created_at},
                     {"last_used_at", device.last_used_at},
                     {"signed_in", device.signed_in},
                     {"current", device.current}});
  }
  return FakeResponse::json(200, nlohmann::ordered_json{{"items", items}}.dump());
}

void install_my_device_routes(FakeServer& server, MyDeviceRoutes& routes) {
  server.route("GET", "v1/e2e/devices",
               [&routes](const CapturedRequest& r) { return routes.list(r); });
}

}  // namespace zelto::fake
