#pragma once
// A chat's shared items, on top of the chat model's messages, for the chat's info panel:
//   GET v1/conversations/{id}/shared?type=media|files|voice|links&limit=N&before_seq=S
//       {"items":[message...],"has_more"}: the chat's history messages (not deleted) that carry
//       pictures or videos, other files, voice notes or links, newest first, `limit` (default
//       60, at most 100) at a time, older than `before_seq` when given
// A chat the account is not in answers 404 "conversation.not_found"; another `type` or a number
// that does not read answers 400 "request.invalid".
// Threads: handlers run on the server thread; the state is the model's.

#include "tests/fake_server/chat_model.hpp"
#include "tests/fake_server/fake_server.hpp"

namespace zelto::fake {

// Which of the four kinds a message counts as: "media", "files", "voice" and "links".
bool shared_item_is(const ChatMessage& message, std::string_view type);

class SharedItemsRoutes {
 public:
  explicit SharedItemsRoutes(ChatModel& chats) : chats_(chats) {}

  FakeResponse shared(const CapturedRequest& request);  // segments[0]: conversation id

  static constexpr std::int64_t default_limit = 60;
  static constexpr std::int64_t max_limit = 100;

 private:
  ChatModel& chats_;
};

// Registered after install_chat_model: the pattern then wins over the model's details.
void install_shared_items_routes(FakeServer& server, SharedItemsRoutes& routes);

}  // namespace zelto::fake
