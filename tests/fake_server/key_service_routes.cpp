#include "tests/fake_server/key_service_routes.hpp"

namespace zelto::fake {

std::set<std::string> KeyServiceRoutes::removed_devices(const std::string& account) const {
  std::lock_guard lock(mutex_);
  const auto found = removed_.find(account);
  return found == removed_.end() ? std::set<std::string>{} : found->second;
}

FakeResponse KeyServiceRoutes::remove_device(const CapturedRequest& request) {
  FakeResponse refusal;
  const auto viewer = chats_.bearer_user(request, refusal);
  if (!viewer) return refusal;
  std::lock_guard lock(mutex_);
  removed_[*viewer].insert(request.segments.at(0));
  return FakeResponse::empty(204);
}

void install_key_service_routes(FakeServer& server, KeyServiceRoutes& routes) {
  server.route_pattern("DELETE", "v1/e2e/devices/*",
                       [&routes](const CapturedRequest& r) { return routes.remove_device(r); });
}

}  // namespace zelto::fake
