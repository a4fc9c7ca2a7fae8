#pragma once
// The key service of end-to-end encryption, as far as the client reaches it before it encrypts
// anything: a signing-out computer taking itself out of encryption.
//   DELETE v1/e2e/devices/{id}   the account's device removed; 204, also for a device the service
//                                does not hold (nothing is left to remove)
// The engine's own requests (registration, key packages, the inbox, links) join this class, with
// their state per account beside the devices.
// Threads: handlers run on the server thread; the state is behind a mutex.

#include <map>
#include <mutex>
#include <set>
#include <string>

#include "tests/fake_server/chat_model.hpp"
#include "tests/fake_server/fake_server.hpp"

namespace zelto::fake {

class KeyServiceRoutes {
 public:
  explicit KeyServiceRoutes(ChatModel& chats) : chats_(chats) {}

  // The account's devices removed so far.
  std::set<std::string> removed_devices(const std::string& account) const;

  FakeResponse remove_device(const CapturedRequest& request);  // segments[0]: device

 private:
  ChatModel& chats_;
  mutable std::mutex mutex_;
  std::map<std::string, std::set<std::string>> removed_;  // by account
};

void install_key_service_routes(FakeServer& server, KeyServiceRoutes& routes);

}  // namespace zelto::fake
