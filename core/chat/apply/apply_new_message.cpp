#include "core/chat/apply/apply_new_message.hpp"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "core/base/log.hpp"
#include "core/chat/apply/new_message_alert.hpp"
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
  const auto details = state.list.details.find(message.conversation_id);
  if (details == state.list.details.end()) return std::nullopt;
  for (const core::Member& member : details->second.members) {
    if (member.user.id == message.sender_id) return member.user.display_name;
  }
  return std::nullopt;
}

bool silent_system(const Message& message) {
  return message.kind == core::MessageKind::system && message.silent;
}

// The outbox: the entry this message is the server's copy of leaves, so it never shows twice.
// Its uploads are done with: their record goes, nothing is cancelled.
void apply_to_outbox(CoreClient& client, Outbox& outbox, const Message& message) {
  if (!outbox.complete(message.client_msg_id)) return;
  chat_emit_messages_of_chat(client, outbox, message.conversation_id);
}

// The positions seen live: whether the message is unread, counted against the highest live seq
// too, so that a message seen live is never unread twice.
bool apply_to_live_marks(HistoryState& history, const ConversationSummary* row,
                         const Message& message, bool own, bool live) {
  const Uuid& chat = message.conversation_id;
  const auto live_it = history.live_max_seq.find(chat);
  const std::int64_t live_max = live_it == history.live_max_seq.end() ? 0 : live_it->second;
  const bool unread =
      live && !own && message.seq > (row ? row->last_read_seq : 0) && message.seq > live_max;
  if (live) history.live_max_seq[chat] = std::max(live_max, message.seq);
  return unread;
}

// What the loaded timeline made of the message.
struct TimelinePlace {
  // Whether the message is new to the chat's row, when the timeline can tell.
  std::optional<bool> new_to_list;
};

// The loaded timeline: the message joins it, unless it shows older history (then the user's
// own message takes the view back to the newest page) or the message is a reply shown only in
// its thread. A message past the timeline's end leaves a gap to fill.
TimelinePlace apply_to_timeline(CoreClient& client, Timelines& timelines, const Message& message,
                                bool own, bool thread_only, FollowUps& follow) {
  TimelinePlace place;
  Timeline* timeline = timelines.find(message.conversation_id);
  if (timeline == nullptr) return place;
  const bool older_view = timeline->has_more_after && !timeline->messages.empty() &&
                          timeline->messages.rbegin()->first < message.seq;
  if (older_view) {
    follow.back_to_newest = own;
    return place;
  }

  const std::int64_t last = timeline->messages.empty() ? 0 : timeline->messages.rbegin()->first;
  const std::int64_t base = std::max(timeline->newest_seq, last);
  const bool knows_nothing = timeline->messages.empty() && timeline->newest_seq < 1;
  if (!knows_nothing && base + 1 < message.seq) follow.gap_after = base;

  if (thread_only) {
    place.new_to_list = base < message.seq;
    if (!follow.gap_after) timeline->newest_seq = std::max(timeline->newest_seq, message.seq);
    return place;
  }
  place.new_to_list = !timeline->messages.contains(message.seq);
  if (auto shown = timelines.put(message)) chat_emit_client_event(client, std::move(*shown));
  return place;
}

// The threads: the user follows a thread they reply in; the message's own thread marks are
// noted, and the open thread takes it.
void apply_to_threads(CoreClient& client, ChatState& state, const Message& message, bool own) {
  if (own && message.thread_root_id) state.threads.following[*message.thread_root_id] = true;
  chat_note_message_states(state, {message});
  chat_thread_apply_message(client, state, message);
}

// The chat's row: its last message, read mark and unread count, muted and archived marks.
void apply_to_row(CoreClient& client, ConversationSummary& row, const Message& message, bool own,
                  bool thread_only, bool new_to_list, core::Clock::system_time now) {
  if (thread_only) {
    row.last_seq = std::max(row.last_seq, message.seq);
    if (own && row.last_read_seq >= message.seq - 1) row.last_read_seq = message.seq;
    row.muted = time_is_future(row.settings.muted_until, now);
  } else {
    const bool newer_copy_held = row.last_message && row.last_message->id == message.id &&
                                 row.last_message->rev > message.rev;
    if (!newer_copy_held && message.seq >= row.last_seq) {
      row.last_seq = message.seq;
      row.last_message_at = message.created_at;
      row.last_message = message;
    }
    row.muted = time_is_future(row.settings.muted_until, now);
    if (own) {
      row.last_read_seq = std::max(row.last_read_seq, message.seq);
      row.unread_count = 0;
      row.settings.marked_unread = false;
    } else if (new_to_list) {
      if (message.seq > row.last_read_seq) ++row.unread_count;
      if (!row.muted) row.settings.archived_at.reset();
    }
  }
  events::Conversation event;
  event.item = row;
  chat_emit_client_event(client, std::move(event));
}

bool follows_thread(const ThreadsState& threads, const Message& message) {
  if (!message.thread_root_id) return false;
  const auto followed = threads.following.find(*message.thread_root_id);
  return followed != threads.following.end() && followed->second;
}

// The alert, raised now or held for after the list's refresh, as new_message_alert decides.
void apply_alert(CoreClient& client, const ChatState& state, const ConversationSummary* row,
                 const Message& message, bool own, bool live, bool unread, bool thread_only,
                 FollowUps& follow) {
  const Message completed = chat_complete_local_content(client, message);
  AlertCase c;
  c.listed = row != nullptr;
  c.thread_only = thread_only;
  c.live = live;
  c.own = own;
  c.unread = unread;
  c.silent_system = silent_system(message);
  c.mentions_me = state.me_id && std::find(completed.mentions.begin(), completed.mentions.end(),
                                           *state.me_id) != completed.mentions.end();
  c.replies_to_me = state.me_id && message.reply_to && message.reply_to->sender_id == *state.me_id;
  c.follows_thread = follows_thread(state.threads, message);
  if (row) {
    c.request_by_other = request_by_other(state, *row);
    c.muted = row->muted;
    c.kind = row->kind;
    c.mention_alerts = row->settings.mention_alerts;
  }
  const NewMessageAlert decided = new_message_alert(c);
  if (decided == NewMessageAlert::none) return;

  events::NewMessage alert;
  alert.conversation_id = message.conversation_id;
  alert.open = state.timelines.is_open(message.conversation_id);
  alert.mentions_me = c.mentions_me;
  alert.silent = message.silent;
  if (decided == NewMessageAlert::after_refresh) {
    alert.sound = "default";
    alert.direct = true;
    alert.alert =
        chat_notification_summary(completed, std::nullopt, sender_name(state, nullptr, message));
    follow.held_alert = std::move(alert);
    return;
  }
  if (thread_only) alert.thread_root_id = message.thread_root_id.to_optional();
  alert.direct = !thread_only && row->kind == ConversationKind::dm;
  alert.sound = row->settings.sound;
  alert.alert =
      chat_notification_summary(completed, alert_title(*row), sender_name(state, row, message));
  chat_emit_client_event(client, std::move(alert));
}

// One step per slice, in the order the events go out: `pending`, `pins`, `messages`, `thread`,
// `conversation`, `new_message`.
FollowUps apply_under_lock(CoreClient& client, ChatState& state, Message message, bool live) {
  FollowUps follow;
  message = message_fill_editable_until(std::move(message), state.me_id, state.edit_window_seconds);
  const bool own = is_own(state, message);
  const bool thread_only = message.thread_root_id && !message.also_in_chat;

  apply_to_outbox(client, state.outbox, message);
  chat_pins_apply_message(client, state, message);

  const auto row_it = state.list.conversations.find(message.conversation_id);
  ConversationSummary* row = row_it == state.list.conversations.end() ? nullptr : &row_it->second;
  const bool unread = apply_to_live_marks(state.history, row, message, own, live);

  const TimelinePlace place =
      apply_to_timeline(client, state.timelines, message, own, thread_only, follow);
  apply_to_threads(client, state, message, own);

  if (row) {
    const bool new_to_list = place.new_to_list.value_or(message.seq > row->last_seq);
    apply_to_row(client, *row, message, own, thread_only, new_to_list,
                 client.session().clock().now());
  } else {
    follow.refresh_list = true;
  }
  apply_alert(client, state, row, message, own, live, unread, thread_only, follow);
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
      const auto row = state.list.conversations.find(chat);
      if (row != state.list.conversations.end() && request_by_other(state, row->second)) return;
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
        Timeline* timeline = state.timelines.find(conversation_id);
        if (timeline != nullptr && !timeline->has_more_after) {
          timeline->newest_seq = std::max(timeline->newest_seq, *top);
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
