/*
 * Serves one JSON text as the client policy and lets a test replace it. A request must first
 * resolve to an account through the chat model; the text is then read under the same mutex that
 * guards its replacement, so a new policy shows from the next answer on.
 */
#include "tests/fake_server/client_policy_routes.hpp"

#include <string>
#include <utility>

namespace zelto::fake {

std::string client_policy_json(bool calls) {
  // One flag drives three keys: true gives "on", "on" and 8 participants, false "off", "off" and
  // 0.
  const std::string allowed = calls ? "on" : "off";
  return R"({"max_offline_seconds":2592000,"read_receipts":"on","calls":")" + allowed +
         R"(","video_calls":")" + allowed +
         R"(","app_lock":"optional","push_preview_max":"full","save_to_device":"on",)"
         R"("screenshots":"allowed","delete_window_seconds":0,"delete_chats_for_everyone":"on",)"
         R"("desktop_min_version":null,"call_max_participants":)" +
         std::string(calls ? "8" : "0") + "}";
}

void ClientPolicyRoutes::set_policy(std::string policy_json) {
  // The text is stored without being parsed and is served exactly as given.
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
