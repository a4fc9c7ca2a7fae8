#pragma once
// Realtime frames to the live sockets of accounts, as the company server tells an account's
// devices: a change an account made through one session to its other sessions, anything to all
// of an account's sessions, and a chat's message to every member, each as that member sees it.
//
// Threads: call from route handlers (the server thread) or from tests; not inside the chat
// model's `read` or `change`.

#include <string>

#include "tests/fake_server/chat_model.hpp"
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
  // The same to every session of the account.
  void send_to(const std::string& user_id, const std::string& type,
               const std::string& data_json) const;
  // The message as `type` ("message.created", "message.updated") to every member of its chat,
  // each with the message as the member sees it (a thread's root with that member's summary).
  // A chat without members goes to every open socket.
  void send_message(const ChatModel& chats, const std::string& type,
                    const std::string& conversation_id, const std::string& message_id) const;

 private:
  FakeServer& server_;
  RealtimeModel& live_;
};

}  // namespace zelto::fake
