#pragma once
// The scenario's stand-in for the key service's reset of an account's encryption, a road the
// client takes whether or not this computer holds any encryption state:
//   POST v1/e2e/reset {password}   204 on the account's password, else 400
//                                  "password.current_wrong" (a token not issued: 401)
// The scenario keeps no encryption state to reset; where it runs the key service itself, that
// service answers this road and this route goes.
// Threads: handlers run on the server thread; the sign-in model guards what they read.

#include "tests/fake_server/auth_model.hpp"
#include "tests/fake_server/fake_server.hpp"

namespace zelto::fake {

class E2eResetRoutes {
 public:
  explicit E2eResetRoutes(const AuthModel& auth) : auth_(auth) {}

  FakeResponse reset(const CapturedRequest& request) const;

 private:
  const AuthModel& auth_;
};

void install_e2e_reset_routes(FakeServer& server, const E2eResetRoutes& routes);

}  // namespace zelto::fake
