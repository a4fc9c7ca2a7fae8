#pragma once
// The account's computers in end-to-end encryption, where the scenario runs no key service:
//   GET v1/e2e/devices   {"items": [...]}: the devices the world listed for the account, in
//                        that order, but those the removal routes took out since
// Removal itself is DeviceRemovalRoutes' (DELETE v1/e2e/devices/{id}).
// Threads: handlers run on the server thread; the state is behind a mutex.

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "tests/fake_server/chat_model.hpp"
#include "tests/fake_server/device_removal_routes.hpp"
#include "tests/fake_server/fake_server.hpp"

namespace zelto::fake {

// One entry as the list answers it.
struct MyDeviceEntry {
  std::string device_id;
  std::string name;
  std::string platform = "linux";
  std::string app_version = "0.5.0";
  std::string created_at = "2025-01-01T00:00:00Z";
  std::string last_used_at = "2025-01-01T00:00:00Z";
  bool signed_in = false;
  bool current = false;
};

class MyDeviceRoutes {
 public:
  MyDeviceRoutes(ChatModel& chats, const DeviceRemovalRoutes& removals)
      : chats_(chats), removals_(removals) {}

  void set_devices(const std::string& account, std::vector<MyDeviceEntry> devices);

  FakeResponse list(const CapturedRequest& request);

 private:
  ChatModel& chats_;
  const DeviceRemovalRoutes& removals_;
  mutable std::mutex mutex_;
  std::map<std::string, std::vector<MyDeviceEntry>> devices_;  // by account
};

void install_my_device_routes(FakeServer& server, MyDeviceRoutes& routes);

}  // namespace zelto::fake
