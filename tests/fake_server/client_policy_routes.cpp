#include "tests/fake_server/client_policy_routes.hpp"

#include <utility>

namespace zelto::fake {

void ClientPolicyRoutes::set_policy(std::string policy_json) {
  std::lock_guard lock(mutex_);
  policy_ = std::move(policy_json);
}

FakeResponse ClientPolicyRoutes::policy(const CapturedRequest& request) {
  FakeResponse refusal;
  if (!chats_.bearer_user(request, refusal)) return refusal;
  std::lock_guard lock(mutex_);
  return FakeResponse::json(200, policy_);
}

void install_client_policy_routes(FakeServer& server, ClientPolicyRoutes& routes) {
  server.route("GET", "v1/client/policy",
               [&routes](const CapturedRequest& r) { return routes.policy(r); });
}

}  // namespace zelto::fake
