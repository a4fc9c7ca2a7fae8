/*
 * Pushes realtime event frames over the fake server's open sockets, picking the receivers by the
 * account each socket's ticket was issued to. Every send walks the server's sockets, skips closed
 * ones and asks the realtime model for the ticket's owner, so a socket without a known owner gets
 * nothing. A chat message takes two walks with a read of the chat model between them, because each
 * member's version of it must be written before anything is sent.
 */
#include "tests/fake_server/account_frames.hpp"

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

namespace zelto::fake {
namespace {

// The account a socket's ticket was issued to, and the token it was issued for.
std::optional<RealtimeModel::TicketOwner> owner_of(const RealtimeModel& live,
                                                   const FakeWebSocket& socket) {
  const auto ticket = socket.handshake().query_value("ticket");
  if (!ticket) return std::nullopt;
  return live.ticket_owner(std::string(*ticket));
}

}  // namespace

void AccountFrames::send(const CapturedRequest& request, const std::string& user_id,
                         const std::string& type, const std::string& data_json) const {
  const auto authorization = request.header("authorization");
  const std::string frame = realtime_event_frame(type, data_json);
  for (const auto& socket : server_.websockets()) {
    if (!socket->is_open()) continue;
    const auto owner = owner_of(live_, *socket);
    if (!owner || owner->user_id != user_id) continue;
    // Sessions are told apart by their token, so all sockets of the requesting session are left
    // out. A request without the header leaves nobody out.
    if (authorization && owner->token == *authorization) continue;
    socket->send_text(frame);
  }
}

void AccountFrames::send_to(const std::string& user_id, const std::string& type,
                            const std::string& data_json) const {
  const std::string frame = realtime_event_frame(type, data_json);
  for (const auto& socket : server_.websockets()) {
    if (!socket->is_open()) continue;
    const auto owner = owner_of(live_, *socket);
    if (owner && owner->user_id == user_id) socket->send_text(frame);
  }
}

void AccountFrames::send_message(const ChatModel& chats, const std::string& type,
                                 const std::string& conversation_id,
                                 const std::string& message_id) const {
  // Written under the model's lock, sent after it.
  std::map<std::string, std::string> data_by_account;
  // One entry per open socket, so an account with two sockets is listed twice. The second pass
  // over it only writes the same map entry again.
  std::vector<std::string> accounts;
  for (const auto& socket : server_.websockets()) {
    if (!socket->is_open()) continue;
    if (const auto owner = owner_of(live_, *socket)) accounts.push_back(owner->user_id);
  }
  chats.read([&](const std::vector<ChatConversation>& conversations, const std::vector<ChatUser>&) {
    for (const ChatConversation& chat : conversations) {
      if (chat.id != conversation_id) continue;
      for (const ChatMessage& message : chat.messages) {
        if (message.id != message_id) continue;
        for (const std::string& account : accounts) {
          const bool member =
              chat.members.empty() ||
              std::any_of(chat.members.begin(), chat.members.end(),
                          [&](const ChatMember& m) { return m.user_id == account; });
          if (member) data_by_account[account] = chats.message_json(chat, message, account);
        }
        // The first match ends the search. If the chat or the message is not found, the map stays
        // empty and no frame is sent.
        return;
      }
    }
  });
  // The sockets are walked afresh. One that opened since the first walk gets the frame only if its
  // account already had another open socket then.
  for (const auto& socket : server_.websockets()) {
    if (!socket->is_open()) continue;
    const auto owner = owner_of(live_, *socket);
    if (!owner) continue;
    const auto data = data_by_account.find(owner->user_id);
    if (data != data_by_account.end()) socket->send_text(realtime_event_frame(type, data->second));
  }
}

}  // namespace zelto::fake
