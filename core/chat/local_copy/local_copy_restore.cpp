#include "core/chat/local_copy/local_copy_restore.hpp"

#include <chrono>
#include <optional>
#include <utility>
#include <vector>

#include "core/base/log.hpp"
#include "core/session/account_session.hpp"

namespace zelto::chat {

namespace {

// A kept history as the copy holds it: among messages of one `seq` the later one stays. Its
// newest number is left unknown, as the server has not been asked yet.
Timeline timeline_of(core::CachedTimeline cached) {
  Timeline timeline;
  for (core::Message& message : cached.messages) {
    const std::int64_t seq = message.seq;
    timeline.messages.insert_or_assign(seq, std::move(message));
  }
  timeline.has_more_before = cached.has_more_before;
  // The copy only ever keeps the newest end of a history.
  timeline.has_more_after = false;
  return timeline;
}

}  // namespace

bool chat_restore_snapshot(ChatState& state, core::Snapshot copy) {
  if (!state.list.conversations.empty()) return false;
  state.me_id = copy.me.id;
  state.read_receipts = copy.read_receipts;
  for (core::ConversationSummary& row : copy.conversations) {
    const Uuid id = row.id;
    state.list.conversations.insert_or_assign(id, std::move(row));
  }
  for (core::Conversation& details : copy.details) {
    const Uuid id = details.id;
    state.list.details.insert_or_assign(id, std::move(details));
  }
  for (core::CachedTimeline& cached : copy.timelines) {
    const Uuid id = cached.conversation_id;
    state.timelines.keep_stale(id, timeline_of(std::move(cached)));
  }
  return true;
}

bool chat_restore_rest(ChatState& state, core::Snapshot whole) {
  if (!state.list.restored_head) return false;
  const RestoredHead head = std::move(*state.list.restored_head);
  state.list.restored_head.reset();
  auto& rows = state.list.conversations;
  // A head row still as restored is the whole copy's to replace or drop; one changed or removed
  // since stays as it is now.
  UuidSet changed;
  for (const core::ConversationSummary& row : head.rows) {
    const auto held = rows.find(row.id);
    if (held != rows.end() && held->second == row) {
      rows.erase(held);
    } else {
      changed.insert(row.id);
    }
  }
  for (core::ConversationSummary& row : whole.conversations) {
    if (changed.contains(row.id)) continue;
    const Uuid id = row.id;
    rows.try_emplace(id, std::move(row));
  }
  for (core::Conversation& details : whole.details) {
    const Uuid id = details.id;
    state.list.details.try_emplace(id, std::move(details));
  }
  for (core::CachedTimeline& cached : whole.timelines) {
    const Uuid id = cached.conversation_id;
    if (!state.timelines.contains(id))
      state.timelines.keep_stale(id, timeline_of(std::move(cached)));
  }
  return true;
}

boost::asio::awaitable<bool> chat_restore_local_copy(CoreClient& client) {
  std::optional<core::Snapshot> copy;
  bool head = false;
  {
    auto guard = co_await core::session_lock(client.session());
    copy = std::exchange(guard->local_copy, std::nullopt);
    head = std::exchange(guard->local_copy_head, false);
  }
  if (!copy) co_return false;

  const bool restored = client.chat().with([&](ChatState& state) {
    std::vector<core::ConversationSummary> rows;
    if (head) rows = copy->conversations;
    if (!chat_restore_snapshot(state, std::move(*copy))) return false;
    if (head) state.list.restored_head = RestoredHead{std::move(rows)};
    return true;
  });
  // The page's snapshot hands the restored list over; the copy itself counts as a change to keep.
  if (restored) client.local_copy_changed = true;
  co_return restored;
}

boost::asio::awaitable<bool> chat_restore_local_copy_rest(CoreClient& client) {
  core::AccountFiles* store = client.session().store();
  const std::optional<Uuid> me = client.chat().with([](ChatState& state) -> std::optional<Uuid> {
    if (!state.list.restored_head || state.list.restored_head->reading) return std::nullopt;
    state.list.restored_head->reading = true;
    return state.me_id;
  });
  if (!me) co_return false;

  std::optional<base::SecretBytes> key;
  if (store) {
    auto guard = co_await core::session_lock(client.session());
    // Only into the account the head was shown for.
    if (guard->account && guard->account->user == *me) key = guard->account->key.clone();
  }
  std::optional<core::Snapshot> whole;
  if (key) {
    const auto reading = client.session().clock().steady_now();
    // The job reaches into this frame, which waits for it to end.
    auto waiting =
        client.session().run_blocking([&] { whole = store->load_local_copy(*me, *key); });
    co_await std::move(waiting);
    const std::chrono::duration<double, std::milli> took =
        client.session().clock().steady_now() - reading;
    core::log::debug("session", "read the whole local copy",
                     {{"chats", whole ? whole->conversations.size() : 0}, {"ms", took.count()}});
  }
  co_return client.chat().with([&](ChatState& state) {
    if (whole && whole->me.id == *me) return chat_restore_rest(state, std::move(*whole));
    // Not to be had: the head's rows stand until the server's list comes.
    state.list.restored_head.reset();
    return false;
  });
}

}  // namespace zelto::chat
