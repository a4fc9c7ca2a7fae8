/*
 * Applies a hide in three steps: the loaded state under the core lock, then the stored history and
 * files, then the events and the local copy. The lock is held only for the first step, which hands
 * the attachments and the changed row on to the later ones.
 */
#include "core/chat/deletion/hidden_apply.hpp"

#include <utility>

#include "core/chat/deletion/removed_messages.hpp"
#include "core/chat/deletion/store_apply_deletions.hpp"
#include "core/chat/local_copy/local_copy_save.hpp"

namespace zelto::chat {

namespace asio = boost::asio;

RemovedMessages chat_hide_loaded(ChatState& state, const Uuid& conversation_id,
                                 const std::vector<Uuid>& message_ids) {
  // A set, since the test below runs for every loaded message and would otherwise walk the id list
  // each time.
  const UuidSet hidden(message_ids.begin(), message_ids.end());
  return remove_loaded_messages(
      state, conversation_id,
      [&](const core::Message& message) { return hidden.contains(message.id); },
      ThreadReplies::tested);
}

asio::awaitable<void> chat_apply_hidden(CoreClient& client, Uuid conversation_id,
                                        std::vector<Uuid> message_ids) {
  if (message_ids.empty()) co_return;
  RemovedMessages removed = client.chat().with(
      [&](ChatState& state) { return chat_hide_loaded(state, conversation_id, message_ids); });

  // The scope takes a copy of the ids because the event below still needs them; the attachments
  // are not used again and are moved.
  auto deleting = store_apply_deletions(client, std::move(removed.attachments), conversation_id,
                                        core::HiddenMessages{message_ids});
  co_await std::move(deleting);

  chat_emit_client_event(client, events::MessagesHidden{conversation_id, std::move(message_ids)});
  if (removed.changed_row) {
    chat_emit_client_event(client, events::Conversation{std::move(*removed.changed_row)});
  }
  auto saving = chat_save_local_copy(client);
  co_await std::move(saving);
}

}  // namespace zelto::chat
