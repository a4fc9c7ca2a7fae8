#pragma once
// The scenario's stand-in for what the key service answers a computer that is signed in but not
// registered for end-to-end encryption, the roads its live connection takes on every connect
// once the computer holds a device id:
//   GET v1/e2e/config   {"mode": "dms", "suite": 16, "max_group_devices": 100,
//                       "required": false}: the company encrypts direct chats
//   GET v1/e2e/inbox    {"more": false, "welcomes": [], "items": []}: nothing waits for a
//                       device the service does not know
// A token not issued, revoked or signed out gets 401 "auth.unauthenticated". Where the
// scenario runs the key service itself, that service answers these roads and these routes go.
// Threads: handlers run on the server thread; the sign-in model guards what they read.

#include <optional>

#include "tests/fake_server/auth_model.hpp"
#include "tests/fake_server/fake_server.hpp"

namespace zelto::fake {

class UnregisteredDeviceRoutes {
 public:
  explicit UnregisteredDeviceRoutes(const AuthModel& auth) : auth_(auth) {}

  FakeResponse config(const CapturedRequest& request) const;
  FakeResponse inbox(const CapturedRequest& request) const;

 private:
  // The 401 answer for a request without a live bearer token, or none.
  std::optional<FakeResponse> refuse_token(const CapturedRequest& request) const;

  const AuthModel& auth_;
};

void install_unregistered_device_routes(FakeServer& server, const UnregisteredDeviceRoutes& routes);

}  // namespace zelto::fake
