/*
 * Brings a changed or deleted message into the views that hold a copy of it, then refreshes the
 * chat list if unread counts may have moved. State changes and their events share one hold of the
 * lock, and the awaited refresh starts only after it is released. Deletion reuses the same path:
 * loaded copies are collected first, blanked, and then applied one by one as changed messages.
 */
#include "core/chat/apply/apply_message_changes.hpp"

#include <algorithm>
#include <utility>

#include "core/base/log.hpp"
#include "core/base/rfc3339.hpp"
#include "core/chat/apply/thread_apply_message.hpp"
#include "core/chat/client/message_editable.hpp"
#include "core/chat/list/list_refresh.hpp"
#include "core/chat/timeline/pinned_messages_apply.hpp"

namespace zelto::chat {
namespace {

constexpr std::string_view log_target = "chat";

// A changed copy whose thread summary does not say whether the user follows keeps what this
// client knows: the loaded copy's flag and read mark, else the open root's, else the flag alone.
void keep_local_thread_state(const ChatState& state, core::Message& message) {
  if (!message.thread || message.thread->following) return;
  core::ThreadSummary& thread = *message.thread;
  if (const Timeline* timeline = state.timelines.find(message.conversation_id)) {
    const auto loaded = timeline->messages.find(message.seq);
    if (loaded != timeline->messages.end() && loaded->second.thread) {
      thread.following = loaded->second.thread->following;
      thread.last_read_seq = loaded->second.thread->last_read_seq;
      return;
    }
  }
  if (state.threads.open_thread && state.threads.open_thread->root.id == message.id &&
      state.threads.open_thread->root.thread) {
    thread.following = state.threads.open_thread->root.thread->following;
    thread.last_read_seq = state.threads.open_thread->root.thread->last_read_seq;
    return;
  }
  // This map holds only the flag, so the read mark that came with the copy stays.
  if (const auto flag = state.threads.following.find(message.id);
      flag != state.threads.following.end()) {
    thread.following = flag->second;
  }
}

// All changes and events under one hold of the core lock; true when unread counts may have
// changed.
bool apply_under_lock(CoreClient& client, ChatState& state, core::Message message) {
  // The copy is completed before it is handed on, because threads, pins, timeline and row all take
  // it as it stands after these two steps.
  message = message_fill_editable_until(std::move(message), state.me_id, state.edit_window_seconds);
  keep_local_thread_state(state, message);
  chat_note_message_states(state, {message});
  chat_thread_apply_message(client, state, message);
  chat_pins_apply_message(client, state, message);

  const Uuid chat = message.conversation_id;
  // The message is passed without a move since the row below may still need it; an empty result
  // means there is no event to send.
  if (auto shown = state.timelines.update(message))
    chat_emit_client_event(client, std::move(*shown));

  const auto row = state.list.conversations.find(chat);
  if (row == state.list.conversations.end()) return false;
  core::ConversationSummary& summary = row->second;
  const bool own = state.me_id && *state.me_id == message.sender_id;
  // With last_read_seq 10, a deleted message 12 from someone else may have been counted as unread,
  // while message 9 was not. While the user's id is unknown, each sender counts as someone else.
  // This is worked out before the move below, which gives the message away.
  const bool unread_may_change = message.deleted_at && !own && message.seq > summary.last_read_seq;
  // An equal rev has to pass: copies made by chat_apply_deleted_messages keep the rev they had, so
  // a strict comparison would leave the deleted text in the row.
  if (summary.last_message && summary.last_message->id == message.id &&
      message.rev >= summary.last_message->rev) {
    summary.last_message = std::move(message);
    events::Conversation event;
    event.item = summary;
    chat_emit_client_event(client, std::move(event));
  }
  return unread_may_change;
}

}  // namespace

boost::asio::awaitable<void> chat_apply_changed_message(CoreClient& client, core::Message message,
                                                        UnreadRefresh refresh) {
  const bool unread_may_change = client.chat().with(
      [&](ChatState& state) { return apply_under_lock(client, state, std::move(message)); });
  if (!unread_may_change || refresh == UnreadRefresh::never) co_return;
  auto refreshed = co_await chat_refresh_list(client);
  if (!refreshed) {
    core::log::info(log_target, "could not refresh unread counts",
                    {{"code", core::err_code(refreshed.error())}});
  }
}

boost::asio::awaitable<void> chat_apply_deleted_messages(CoreClient& client,
                                                         std::vector<Uuid> message_ids) {
  if (message_ids.empty()) co_return;
  // Copies are gathered first because applying a change takes the lock itself and updates the
  // timelines being walked here.
  auto copies = client.chat().with([&](const ChatState& state) {
    std::vector<core::Message> found;
    for (const auto& [chat, timeline] : state.timelines) {
      for (const auto& [seq, message] : timeline.messages) {
        if (std::find(message_ids.begin(), message_ids.end(), message.id) != message_ids.end()) {
          found.push_back(message);
        }
      }
    }
    return found;
  });
  for (core::Message& copy : copies) {
    copy.body.reset();
    copy.mentions.clear();
    // An existing deletion time is kept. The field must be set before applying, as it is what
    // makes apply_under_lock consider the unread counts.
    if (!copy.deleted_at)
      copy.deleted_at = core::format_rfc3339_utc(client.session().clock().now());
    // Each copy is awaited with refreshes allowed, so deleting three unread messages of others can
    // refresh the list up to three times.
    co_await chat_apply_changed_message(client, std::move(copy));
  }
}

}  // namespace zelto::chat
