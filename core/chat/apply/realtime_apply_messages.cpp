// Server events about messages: new and changed messages, hidden messages and cleared history.

#include <utility>

#include "core/chat/apply/apply_message_changes.hpp"
#include "core/chat/apply/apply_new_message.hpp"
#include "core/chat/apply/realtime_apply_branches.hpp"

namespace zelto::chat::realtime {

Branch apply(Client client, core::MessageCreated event) {
  // An encrypted message is readable only once the sync pass has brought its content; it is
  // applied whatever the pass's outcome.
  if (event.message.kind == core::MessageKind::encrypted) {
    auto syncing = client->ports().e2e->sync(*client);
    co_await std::move(syncing);
  }
  auto applying = chat_apply_new_message(*client, std::move(event.message), true);
  co_await std::move(applying);
}

Branch apply(Client client, core::MessageUpdated event) {
  auto applying = chat_apply_changed_message(*client, std::move(event.message));
  co_await std::move(applying);
}

Branch apply(Client client, core::MessagesHiddenData data) {
  auto hiding = client->ports().history->apply_hidden(*client, data.conversation_id,
                                                      std::move(data.message_ids));
  co_await std::move(hiding);
}

Branch apply(Client client, core::ConversationClearedData data) {
  auto clearing =
      client->ports().history->apply_cleared(*client, data.conversation_id, data.cleared_seq);
  co_await std::move(clearing);
}

}  // namespace zelto::chat::realtime
