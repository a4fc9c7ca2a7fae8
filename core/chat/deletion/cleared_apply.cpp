/*
 * Applies a cleared position to a chat in two stages. `chat_clear_loaded` changes the state in one
 * go and returns a record of what it did; `chat_apply_cleared` then uses that record for the
 * stored copy, the events and the list, without going back to the state. The highest position
 * applied is remembered per chat, so a repeated or older one clears nothing a second time.
 */
#include "core/chat/deletion/cleared_apply.hpp"

#include <algorithm>
#include <optional>
#include <utility>

#include "core/chat/deletion/removed_messages.hpp"
#include "core/chat/deletion/store_apply_deletions.hpp"
#include "core/chat/list/chat_forget.hpp"
#include "core/chat/local_copy/local_copy_save.hpp"

namespace zelto::chat {

namespace asio = boost::asio;

namespace {

bool leaves_list_when_cleared(const core::ConversationSummary& row) {
  return row.kind == core::ConversationKind::dm || row.kind == core::ConversationKind::saved;
}

void clear_row(core::ConversationSummary& row, std::int64_t position) {
  // Neither position moves back. With `last_seq` 12, `last_read_seq` 5 and a position of 9, the
  // chat becomes read up to 9 with 3 unread; had it been read up to 10, the read position and the
  // count would stay.
  row.cleared_seq = std::max(row.cleared_seq, position);
  if (row.last_read_seq < position) {
    row.last_read_seq = position;
    row.unread_count = std::max<std::int64_t>(row.last_seq - position, 0);
  }
}

}  // namespace

ClearedSection chat_clear_loaded(ChatState& state, const Uuid& chat, std::int64_t position) {
  ClearedSection clearing;
  const auto row = state.list.conversations.find(chat);
  if (const auto applied = state.history.cleared_applied.find(chat);
      applied != state.history.cleared_applied.end() && applied->second >= position) {
    // The position was applied before, yet the row is in the list again. With 9 applied and
    // `last_seq` 9 nothing follows the cleared part, so a direct or saved chat is to leave again;
    // with `last_seq` 10 it stays.
    clearing.forget_again = row != state.list.conversations.end() &&
                            leaves_list_when_cleared(row->second) &&
                            row->second.last_seq <= applied->second;
    return clearing;
  }
  // Recorded even when the chat has no row, so a later repeat is still recognised.
  state.history.cleared_applied[chat] = position;
  clearing.applies = true;
  clearing.removed = remove_loaded_messages(
      state, chat,
      [&](const core::Message& message) {
        return message.conversation_id == chat && message.seq <= position;
      },
      ThreadReplies::kept);
  if (row != state.list.conversations.end()) {
    clear_row(row->second, position);
    // A copy, taken after the row was adjusted, so the caller can use it once the state is
    // released.
    clearing.row = row->second;
  }
  return clearing;
}

asio::awaitable<void> chat_apply_cleared(CoreClient& client, Uuid conversation_id,
                                         std::int64_t cleared_seq) {
  if (cleared_seq < 1) co_return;
  ClearedSection clearing = client.chat().with(
      [&](ChatState& state) { return chat_clear_loaded(state, conversation_id, cleared_seq); });
  if (clearing.forget_again) {
    auto forgetting = chat_forget_conversation(client, conversation_id);
    co_await std::move(forgetting);
    co_return;
  }
  if (!clearing.applies) co_return;

  // The deletion is awaited before the event goes out, so the page hears of the clearing only
  // after this step has ended.
  auto deleting = store_apply_deletions(client, std::move(clearing.removed.attachments),
                                        conversation_id, core::ClearedUpTo{cleared_seq});
  co_await std::move(deleting);
  chat_emit_client_event(client, events::HistoryCleared{conversation_id, cleared_seq});

  // Clearing up to 12 with `last_seq` 12 takes a direct or saved chat off the list; a message 13
  // would keep it. Other kinds stay listed even when empty.
  if (clearing.row && leaves_list_when_cleared(*clearing.row) &&
      cleared_seq >= clearing.row->last_seq) {
    auto forgetting = chat_forget_conversation(client, conversation_id);
    co_await std::move(forgetting);
    co_return;
  }
  // The row stays, so its new read position and unread count are sent before the local copy is
  // saved.
  if (clearing.row) chat_emit_client_event(client, events::Conversation{std::move(*clearing.row)});
  auto saving = chat_save_local_copy(client);
  co_await std::move(saving);
}

}  // namespace zelto::chat
