/*
 * Serves the read position and receipts routes from the shared chat model. Both handlers first
 * resolve the bearer token to a user, and an unresolved one returns the refusal the model filled
 * in. A read request changes one member's position inside the model's change callback, then sends
 * event frames once that callback has returned. Receipts are computed from those same positions on
 * each request, unless a body was set for the message id, which then wins.
 */
#include "tests/fake_server/reading_routes.hpp"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>

#include <nlohmann/json.hpp>

namespace zelto::fake {

void ReadingRoutes::set_receipts(std::string message_id, std::string body) {
  std::lock_guard lock(mutex_);
  // Setting a body again for the same message replaces the earlier one; nothing here removes it,
  // so it answers until replaced.
  receipts_.insert_or_assign(std::move(message_id), std::move(body));
}

FakeResponse ReadingRoutes::mark_read(const CapturedRequest& request) {
  FakeResponse refusal;
  const auto viewer = model_.bearer_user(request, refusal);
  if (!viewer) return refusal;
  const auto body = nlohmann::json::parse(request.body, nullptr, false);
  // With exceptions off, malformed JSON parses to a discarded value, which is not an object and so
  // gets the same 400. A seq of 3.0 is refused as well, because it is not stored as an integer.
  if (!body.is_object() || !body.contains("seq") || !body["seq"].is_number_integer()) {
    return FakeResponse::problem(400, "validation.invalid");
  }
  const auto seq = body["seq"].get<std::int64_t>();
  const std::string now = model_.clock().stamp();
  bool found = false;
  std::vector<std::string> members;
  model_.change([&](std::vector<ChatConversation>& conversations, std::vector<ChatUser>&) {
    auto chat =
        std::find_if(conversations.begin(), conversations.end(),
                     [&](const ChatConversation& c) { return c.id == request.segments[0]; });
    if (chat == conversations.end()) return;
    auto member = std::find_if(chat->members.begin(), chat->members.end(),
                               [&](const ChatMember& m) { return m.user_id == *viewer; });
    if (member == chat->members.end()) return;
    found = true;
    // The comparison has to come before the position is updated, or it would never be true. From
    // position 5, seq 7 stamps read_at and moves to 7, while seq 3 leaves both as they were.
    if (seq > member->last_read_seq) member->read_at = now;
    member->last_read_seq = std::max(member->last_read_seq, seq);
    if (chat->settings_of(*viewer).marked_unread) chat->own_settings(*viewer).marked_unread = false;
    // The ids are copied out because the conversation is only reachable inside the callback, while
    // the frames are sent after it.
    for (const ChatMember& m : chat->members) members.push_back(m.user_id);
  });
  if (!found) return FakeResponse::problem(404, "conversation.not_found");
  if (frames_) {
    const std::string data = nlohmann::json{
        {"conversation_id", request.segments[0]},
        {"user_id", *viewer},
        {"seq", seq}}.dump();
    for (const std::string& member : members) {
      frames_->send(request, member, "conversation.read", data);
    }
  }
  return FakeResponse::empty(204);
}

FakeResponse ReadingRoutes::receipts(const CapturedRequest& request) {
  FakeResponse refusal;
  const auto viewer = model_.bearer_user(request, refusal);
  if (!viewer) return refusal;
  {
    // A body set by the test is returned before any lookup, so the message need not exist in the
    // model nor the viewer be a member.
    std::lock_guard lock(mutex_);
    auto body = receipts_.find(request.segments[0]);
    if (body != receipts_.end()) return FakeResponse::json(200, body->second);
  }
  std::optional<nlohmann::json> answer;
  model_.read([&](const std::vector<ChatConversation>& chats, const std::vector<ChatUser>&) {
    for (const ChatConversation& chat : chats) {
      for (const ChatMessage& message : chat.messages) {
        if (message.id != request.segments[0]) continue;
        // Returning with no answer set gives a non-member the same 404 as an unknown id.
        if (std::none_of(chat.members.begin(), chat.members.end(),
                         [&](const ChatMember& m) { return m.user_id == *viewer; })) {
          return;
        }
        nlohmann::json read = nlohmann::json::array();
        nlohmann::json not_read = nlohmann::json::array();
        for (const ChatMember& member : chat.members) {
          if (member.user_id == message.sender_id) continue;
          // Reading is a position, not a mark per message: for a message with seq 5, a member at 5
          // or 8 has read it and one at 4 has not.
          if (member.last_read_seq >= message.seq) {
            // A member may have a position but no read time; the message's creation time then
            // stands in.
            read.push_back({{"user_id", member.user_id},
                            {"read_at", member.read_at.value_or(message.created_at)}});
          } else {
            not_read.push_back(member.user_id);
          }
        }
        answer = nlohmann::json{{"message_id", message.id},
                                {"read", read},
                                {"not_read", not_read},
                                {"read_count", read.size()},
                                {"not_read_count", not_read.size()},
                                {"next_cursor", nullptr}};
        return;
      }
    }
  });
  if (!answer) return FakeResponse::problem(404, "message.not_found");
  return FakeResponse::json(200, answer->dump());
}

void install_reading_routes(FakeServer& server, ReadingRoutes& routes) {
  server.route_pattern("POST", "v1/conversations/*/read",
                       [&routes](const CapturedRequest& r) { return routes.mark_read(r); });
  server.route_pattern("GET", "v1/messages/*/receipts",
                       [&routes](const CapturedRequest& r) { return routes.receipts(r); });
}

}  // namespace zelto::fake
