#pragma once
// A change an account made through one session, sent as its realtime frame to the sockets of the
// account's other sessions, as the company server tells the account's other devices.
//
// Threads: call from route handlers (the server thread) or from tests.

#include <string>

#include "tests/fake_server/fake_server.hpp"
#include "tests/fake_server/realtime_model.hpp"

namespace zelto::fake {

class AccountFrames {
 public:
  // Both must outlive this.
  AccountFrames(FakeServer& server, RealtimeModel& live) : server_(server), live_(live) {}

  // {"type":<type>,"data":<data_json>} to every open socket whose ticket was issued to
  // `user_id`, except the sockets of the session that made `request`.
  void send(const CapturedRequest& request, const std::string& user_id, const std::string& type,
            const std::string& data_json) const;

 private:
  FakeServer& server_;
  RealtimeModel& live_;
};

}  // namespace zelto::fake
