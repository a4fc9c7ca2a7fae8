/*
 * Records, for each account, the devices it asked to remove, and lets a test read that record
 * back.
 */
#include "tests/fake_server/device_removal_routes.hpp"

namespace zelto::fake {

// Returns a copy taken under the lock, so the caller can inspect it while handlers keep adding.
std::set<std::string> DeviceRemovalRoutes::removed_devices(const std::string& account) const {
  std::lock_guard lock(mutex_);
  const auto found = removed_.find(account);
  return found == removed_.end() ? std::set<std::string>{} : found->second;
}

FakeResponse DeviceRemovalRoutes::remove_device(const CapturedRequest& request) {
  FakeResponse refusal;
  const auto viewer = chats_.bearer_user(request, refusal);
  if (!viewer) return refusal;
  std::lock_guard lock(mutex_);
  // Stored in a set, so repeating a removal changes nothing and answers 204 again.
  removed_[*viewer].insert(request.segments.at(0));
  return FakeResponse::empty(204);
}

void install_device_removal_routes(FakeServer& server, DeviceRemovalRoutes& routes) {
  server.route_pattern("DELETE", "v1/e2e/devices/*",
                       [&routes](const CapturedRequest& r) { return routes.remove_device(r); });
}

}  // namespace zelto::fake
