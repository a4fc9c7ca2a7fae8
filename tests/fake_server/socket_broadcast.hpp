#pragma once
// A change as the server announces it: its realtime frame on every socket still open (the tests
// sign one account in, so those are the account's devices).

#include <string>

#include "tests/fake_server/fake_server.hpp"

namespace zelto::fake {

void send_to_open_sockets(FakeServer& server, const std::string& frame);

}  // namespace zelto::fake
