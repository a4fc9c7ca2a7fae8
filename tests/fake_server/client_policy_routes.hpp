#pragma once
// What the company's administrators set for the desktop clients, as the live connection asks for
// it at every start:
//   GET v1/client/policy   the policy given (JSON text); at first everything is allowed but
//                          calls, which the client does not make yet
// Threads: handlers run on the server thread; the policy is behind a mutex.

#include <mutex>
#include <string>

#include "tests/fake_server/chat_model.hpp"
#include "tests/fake_server/fake_server.hpp"

namespace zelto::fake {

class ClientPolicyRoutes {
 public:
  explicit ClientPolicyRoutes(ChatModel& chats) : chats_(chats) {}

  void set_policy(std::string policy_json);
  FakeResponse policy(const CapturedRequest& request);

 private:
  ChatModel& chats_;
  std::mutex mutex_;
  std::string policy_ =
      R"({"max_offline_seconds":2592000,"read_receipts":"on","calls":"off","video_calls":"off",)"
      R"("app_lock":"optional","push_preview_max":"full","save_to_device":"on",)"
      R"("screenshots":"allowed","delete_window_seconds":0,"delete_chats_for_everyone":"on",)"
      R"("desktop_min_version":null,"call_max_participants":0})";
};

void install_client_policy_routes(FakeServer& server, ClientPolicyRoutes& routes);

}  // namespace zelto::fake
