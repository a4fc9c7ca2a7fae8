#include "core/chat/apply/apply_new_message.hpp"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "core/base/log.hpp"
#include "core/chat/apply/thread_apply_message.hpp"
#include "core/chat/client/message_editable.hpp"
#include "core/chat/client/notification_summary.hpp"
#include "core/chat/list/list_refresh.hpp"
#include "core/chat/timeline/pinned_messages_apply.hpp"
#include "core/chat/timeline/timeline_pages.hpp"

namespace zelto::chat {
namespace {

constexpr std::string_view log_target = "chat";

using core::ConversationKind;
using core::ConversationSummary;
using core::Message;

// What the locked section leaves for the follow-ups after the lock is released.
struct FollowUps {
  bool back_to_newest = false;
  std::optional<std::int64_t> gap_after;
  bool refresh_list = false;
  std::optional<events::NewMessage> held_alert;
};

bool is_own(const ChatState& state, const Message& message) {
  return state.me_id && *state.me_id == message.sender_id;
}

// A muted chat still alerts for mentions and replies, but never a direct or saved chat.
bool alerts_while_muted(ConversationKind kind) {
  return kind == ConversationKind::group || kind == ConversationKind::channel ||
         kind == ConversationKind::other;
}

// A message request made by someone else stays quiet until it is answered.
bool request_by_other(const ChatState& state, const ConversationSummary& row) {
  return state.me_id && row.request && row.request->by_user_id != *state.me_id;
}

std::optional<std::string> alert_title(const ConversationSummary& row) {
  if (row.kind == ConversationKind::dm) return std::nullopt;
  return row.title;
}

std::optional<std::string> sender_name(const ChatState& state, const ConversationSummary* row,
                                       const Message& message) {
  if (row && row->other_user && row->other_user->id == message.sender_id) {
    return row->other_user->display_name;
  }
  const auto details = state.details.find(message.conversation_id);
  if (details == state.details.end()) return std::nullopt;
  for (const core::Member& member : details->second.members) {
    if (member.user.id == message.sender_id) return member.user.display_name;
  }
  return std::nullopt;
}

bool silent_system(const Message& message) {
  return message.kind == core::MessageKind::system && message.silent;
}

// Removes the outbox entry this message is the server's copy of, so it never shows twice. Its
// uploads are done with: their record goes, nothing is cancelled.
void complete_outbox_entry(CoreClient& client, ChatState& state, const Message& message) {
  if (!state.outbox.complete(message.client_msg_id)) return;
  chat_emit_messages_of_chat(client, state.outbox, message.conversation_id);
}

void emit_row(CoreClient& client, const ConversationSummary& row) {
  events::Conversation event;
  event.item = row;
  chat_emit_client_event(client, std::move(event));
}

FollowUps apply_under_lock(CoreClient& client, ChatState& state, Message message, bool live) {
  FollowUps follow;
  const Uuid chat = message.conversation_id;
  const auto now = client.session().clock().now();

  message = message_fill_editable_until(std::move(message), state.me_id, state.edit_window_seconds);
  const bool own = is_own(state, message);
  complete_outbox_entry(client, state, message);
  chat_pins_apply_message(client, state, message);

  const auto row_it = state.conversations.find(chat);
  ConversationSummary* row = row_it == state.conversations.end() ? nullptr : &row_it->second;
  bool new_to_list = !row || message.seq > row->last_seq;

  // Counted against the highest live seq too, so a message seen live is never unread twice.
  const auto live_it = state.live_max_seq.find(chat);
  const std::int64_t live_max = live_it == state.live_max_seq.end() ? 0 : live_it->second;
  const bool unread =
      live && !own && message.seq > (row ? row->last_read_seq : 0) && message.seq > live_max;
  if (live) state.live_max_seq[chat] = std::max(live_max, message.seq);

  const auto timeline_it = state.timelines.find(chat);
  Timeline* timeline = timeline_it == state.timelines.end() ? nullptr : &timeline_it->second;
  const bool older_view = timeline && timeline->has_more_after && !timeline->messages.empty() &&
                          timeline->messages.rbegin()->first < message.seq;
  follow.back_to_newest = older_view && own;

  if (own && message.thread_root_id) state.following[*message.thread_root_id] = true;
  chat_note_message_states(state, {message});
  const bool thread_only = message.thread_root_id && !message.also_in_chat;

  if (timeline && !older_view) {
    const std::int64_t last = timeline->messages.empty() ? 0 : timeline->messages.rbegin()->first;
    const std::int64_t base = std::max(timeline->newest_seq, last);
    const bool knows_nothing = timeline->messages.empty() && timeline->newest_seq < 1;
    if (!knows_nothing && base + 1 < message.seq) follow.gap_after = base;

    if (thread_only) {
      new_to_list = base < message.seq;
      if (!follow.gap_after) timeline->newest_seq = std::max(timeline->newest_seq, message.seq);
    } else {
      const auto held = timeline->messages.find(message.seq);
      new_to_list = held == timeline->messages.end();
      if (held == timeline->messages.end() || held->second.rev <= message.rev) {
        timeline->messages.insert_or_assign(message.seq, message);
        events::Messages event;
        event.conversation_id = chat;
        event.messages.push_back(message);
        event.has_more_before = timeline->has_more_before;
        event.has_more_after = timeline->has_more_after;
        chat_emit_client_event(client, std::move(event));
      }
    }
  }

  chat_thread_apply_message(client, state, message);

  const Message completed = chat_complete_local_content(client, message);
  const bool mentions_me =
      state.me_id && std::find(completed.mentions.begin(), completed.mentions.end(),
                               *state.me_id) != completed.mentions.end();
  const bool open = state.open_chat == chat;

  events::NewMessage alert;
  alert.conversation_id = chat;
  alert.open = open;
  alert.mentions_me = mentions_me;
  alert.silent = message.silent;

  if (!row) {
    follow.refresh_list = true;
    if (!thread_only && !own && live && !silent_system(message)) {
      alert.sound = "default";
      alert.direct = true;
      alert.alert =
          chat_notification_summary(completed, std::nullopt, sender_name(state, nullptr, message));
      follow.held_alert = std::move(alert);
    }
    return follow;
  }

  bool raise = false;
  if (thread_only) {
    row->last_seq = std::max(row->last_seq, message.seq);
    if (own && row->last_read_seq >= message.seq - 1) row->last_read_seq = message.seq;
    row->muted = time_is_future(row->settings.muted_until, now);
    emit_row(client, *row);

    const auto followed = state.following.find(*message.thread_root_id);
    const bool concerns_me = (followed != state.following.end() && followed->second) || mentions_me;
    if (row->muted) {
      raise = concerns_me && alerts_while_muted(row->kind) && unread && mentions_me &&
              row->settings.mention_alerts;
    } else {
      raise = concerns_me && unread;
    }
    alert.thread_root_id = message.thread_root_id;
    alert.direct = false;
  } else {
    const bool newer_copy_held = row->last_message && row->last_message->id == message.id &&
                                 row->last_message->rev > message.rev;
    if (!newer_copy_held && message.seq >= row->last_seq) {
      row->last_seq = message.seq;
      row->last_message_at = message.created_at;
      row->last_message = message;
    }
    row->muted = time_is_future(row->settings.muted_until, now);
    if (own) {
      row->last_read_seq = std::max(row->last_read_seq, message.seq);
      row->unread_count = 0;
      row->settings.marked_unread = false;
    } else if (new_to_list) {
      if (message.seq > row->last_read_seq) ++row->unread_count;
      if (!row->muted) row->settings.archived_at.reset();
    }
    emit_row(client, *row);

    if (!request_by_other(state, *row)) {
      if (row->muted) {
        const bool replies_to_me =
            state.me_id && message.reply_to && message.reply_to->sender_id == *state.me_id;
        raise = alerts_while_muted(row->kind) && (replies_to_me || mentions_me) &&
                row->settings.mention_alerts && unread;
      } else {
        raise = unread;
      }
    }
    alert.direct = row->kind == ConversationKind::dm;
  }

  if (raise && !silent_system(message)) {
    alert.sound = row->settings.sound;
    alert.alert =
        chat_notification_summary(completed, alert_title(*row), sender_name(state, row, message));
    chat_emit_client_event(client, std::move(alert));
  }
  return follow;
}

}  // namespace

boost::asio::awaitable<void> chat_apply_new_message(CoreClient& client, Message message,
                                                    bool live) {
  const Uuid chat = message.conversation_id;
  FollowUps follow = client.chat().with(
      [&](ChatState& state) { return apply_under_lock(client, state, std::move(message), live); });

  if (follow.back_to_newest) {
    auto loaded = co_await chat_load_page(client, chat);
    if (!loaded) {
      core::log::info(log_target, "could not go back to the newest messages",
                      {{"code", core::err_code(loaded.error())}});
    }
  }
  if (follow.gap_after) {
    auto filled = co_await chat_fill_gap(client, chat, *follow.gap_after);
    if (!filled) {
      core::log::info(log_target, "could not fill a gap in the history",
                      {{"code", core::err_code(filled.error())}});
    }
  }
  if (follow.refresh_list) {
    auto refreshed = co_await chat_refresh_list(client);
    if (!refreshed) {
      core::log::info(log_target, "could not refresh the chat list",
                      {{"code", core::err_code(refreshed.error())}});
    }
  }
  if (follow.held_alert) {
    client.chat().with([&](ChatState& state) {
      const auto row = state.conversations.find(chat);
      if (row != state.conversations.end() && request_by_other(state, row->second)) return;
      chat_emit_client_event(client, std::move(*follow.held_alert));
    });
  }
}

boost::asio::awaitable<core::CoreResult<void>> chat_fill_gap(CoreClient& client,
                                                             Uuid conversation_id,
                                                             std::int64_t base) {
  std::int64_t cursor = base;
  for (;;) {
    auto page =
        co_await chat_messages_page(client, conversation_id, core::HistoryCursor::after(cursor));
    if (!page) co_return core::fail(std::move(page).error());
    const std::int64_t started_at = cursor;
    if (const auto top = page_top_seq(*page)) {
      cursor = std::max(cursor, *top);
      // Raised first, so that the items applied below find no gap of their own.
      client.chat().with([&](ChatState& state) {
        const auto it = state.timelines.find(conversation_id);
        if (it != state.timelines.end() && !it->second.has_more_after) {
          it->second.newest_seq = std::max(it->second.newest_seq, *top);
        }
      });
    }
    for (Message& item : page->items) {
      cursor = std::max(cursor, item.seq);
      co_await chat_apply_new_message(client, std::move(item), false);
    }
    // A server that says there is more without moving past the cursor would keep us here.
    if (!page->has_more || cursor <= started_at) break;
  }
  co_return core::CoreResult<void>{};
}

}  // namespace zelto::chat
