#pragma once
// The one road into the key service of end-to-end encryption that the client takes before it
// encrypts anything: a computer signing out with its data erased takes itself out of encryption.
//   DELETE v1/e2e/devices/{id}   the account's device removed; 204, also for a device the service
//                                does not hold (nothing is left to remove)
// Where the scenario runs the key service itself (the engine's requests, with their state per
// account), that service answers this road and these routes go.
// Threads: handlers run on the server thread; the state is behind a mutex.

#include <map>
#include <mutex>
#include <set>
#include <string>

#include "tests/fake_server/chat_model.hpp"
#include "tests/fake_server/fake_server.hpp"

namespace zelto::fake {

class DeviceRemovalRoutes {
 public:
  explicit DeviceRemovalRoutes(ChatModel& chats) : chats_(chats) {}

  // The account's devices removed so far.
  std::set<std::string> removed_devices(const std::string& account) const;

  FakeResponse remove_device(const CapturedRequest& request);  // segments[0]: device

 private:
  ChatModel& chats_;
  mutable std::mutex mutex_;
  std::map<std::string, std::set<std::string>> removed_;  // by account
};

void install_device_removal_routes(FakeServer& server, DeviceRemovalRoutes& routes);

}  // namespace zelto::fake
