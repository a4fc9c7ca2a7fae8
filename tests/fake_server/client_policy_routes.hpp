#pragma once
// What the company's administrators set for the desktop clients, as the live connection asks for
// it at every start:
//   GET v1/client/policy   the policy given (JSON text); at first everything is allowed but
//                          calls
// Threads: handlers run on the server thread; the policy is behind a mutex.

#include <mutex>
#include <string>

#include "tests/fake_server/chat_model.hpp"
#include "tests/fake_server/fake_server.hpp"

namespace zelto::fake {

// Everything allowed but calls, or with `calls` those too: voice and video, groups of up to 8.
std::string client_policy_json(bool calls);

class ClientPolicyRoutes {
 public:
  explicit ClientPolicyRoutes(ChatModel& chats) : chats_(chats) {}

  void set_policy(std::string policy_json);
  FakeResponse policy(const CapturedRequest& request);

 private:
  ChatModel& chats_;
  std::mutex mutex_;
  std::string policy_ = client_policy_json(false);
};

void install_client_policy_routes(FakeServer& server, ClientPolicyRoutes& routes);

}  // namespace zelto::fake
