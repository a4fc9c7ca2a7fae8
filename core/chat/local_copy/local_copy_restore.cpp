#include "core/chat/local_copy/local_copy_restore.hpp"

#include <optional>
#include <utility>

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

boost::asio::awaitable<bool> chat_restore_local_copy(CoreClient& client) {
  std::optional<core::Snapshot> copy;
  {
    auto guard = co_await core::session_lock(client.session());
    copy = std::exchange(guard->local_copy, std::nullopt);
  }
  if (!copy) co_return false;

  const bool restored = client.chat().with(
      [&](ChatState& state) { return chat_restore_snapshot(state, std::move(*copy)); });
  // The page's snapshot hands the restored list over; the copy itself counts as a change to keep.
  if (restored) client.local_copy_changed = true;
  co_return restored;
}

}  // namespace zelto::chat
