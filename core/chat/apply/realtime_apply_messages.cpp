// Server events about messages: new and changed messages, hidden messages and cleared history.

#include <utility>

#include "core/chat/apply/apply_message_changes.hpp"
#include "core/chat/apply/apply_new_message.hpp"
#include "core/chat/apply/realtime_apply_branches.hpp"

namespace zelto::chat::realtime {

Branch apply(Client client, core::MessageCreated event) {
  // An encrypted message is readable only once the sync pass has brought its content; it is
  // applied whatever the pass's outcome.
  const auto& sync = client->neighbours().e2e_sync;
  if (event.message.kind == core::MessageKind::encrypted && sync) {
    auto syncing = sync(*client);
    co_await std::move(syncing);
  }
  const ChatListRefresh refresh = list_refresh();
  auto applying = chat_apply_new_message(*client, std::move(event.message), true, refresh);
  co_await std::move(applying);
}

Branch apply(Client client, core::MessageUpdated event) {
  const ChatListRefresh refresh = list_refresh();
  auto applying = chat_apply_changed_message(*client, std::move(event.message), refresh);
  co_await std::move(applying);
}

Branch apply(Client client, core::MessagesHiddenData data) {
  const auto& hide = client->neighbours().chat_apply_hidden;
  if (!hide) co_return;
  auto hiding = hide(*client, data.conversation_id, std::move(data.message_ids));
  co_await std::move(hiding);
}

Branch apply(Client client, core::ConversationClearedData data) {
  const auto& clear = client->neighbours().chat.apply_cleared;
  if (!clear) co_return;
  auto clearing = clear(*client, data.conversation_id, data.cleared_seq);
  co_await std::move(clearing);
}

}  // namespace zelto::chat::realtime
