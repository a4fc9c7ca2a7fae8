/*
 * Builds the snapshot that is written as the local copy. chat_snapshot_build gathers the signed-in
 * person and the time, then runs chat_snapshot_from_state under the core lock. That function
 * orders the rows once and uses the same order to pick which chats also get details and history.
 * The snapshot holds copies, so it can be used after the lock is released.
 */
#include "core/chat/local_copy/local_copy_build.hpp"

#include <algorithm>
#include <iterator>
#include <utility>

#include "core/session/account_session.hpp"

namespace zelto::chat {

namespace {

// std::string compares as unsigned bytes, a longer text after an equal prefix being greater.
bool more_recent(const core::ConversationSummary* a, const core::ConversationSummary* b) {
  // A row without a time is before no other. Two such rows compare false both ways and count as
  // equal, which keeps this the strict weak order std::stable_sort requires.
  if (!a->last_message_at) return false;
  if (!b->last_message_at) return true;
  return *a->last_message_at > *b->last_message_at;
}

// Times before 1970 become 0, so -5 seconds gives 0.
std::int64_t whole_seconds_since_epoch(core::Clock::system_time now) {
  const auto secs = std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch());
  return secs.count() < 0 ? 0 : secs.count();
}

core::CachedTimeline cached_timeline(const Uuid& id, const Timeline& timeline) {
  core::CachedTimeline cached;
  cached.conversation_id = id;
  const std::size_t loaded = timeline.messages.size();
  const std::size_t kept = std::min(loaded, local_copy_timeline_messages);
  cached.messages.reserve(kept);
  auto first = timeline.messages.end();
  // Steps back from the end to the oldest message kept: with 100 loaded, 60 are kept and the first
  // 40 skipped. An empty history steps back 0 and copies nothing.
  std::advance(first, -static_cast<std::ptrdiff_t>(kept));
  for (auto it = first; it != timeline.messages.end(); ++it) cached.messages.push_back(it->second);
  // Messages cut off here count as older history too. With 61 loaded and nothing older on the
  // server the flag becomes true; with 60 it stays false.
  cached.has_more_before = timeline.has_more_before || loaded > local_copy_timeline_messages;
  return cached;
}

}  // namespace

// The pointers lead into `state`, so they hold only while its rows stay in place, that is, under
// the same core lock.
std::vector<const core::ConversationSummary*> local_copy_row_order(const ChatState& state) {
  std::vector<const core::ConversationSummary*> rows;
  rows.reserve(state.list.conversations.size());
  for (const auto& [id, summary] : state.list.conversations) rows.push_back(&summary);
  std::stable_sort(rows.begin(), rows.end(), more_recent);
  return rows;
}

core::Snapshot chat_snapshot_from_state(const ChatState& state, core::Me me,
                                        core::Clock::system_time now) {
  core::Snapshot copy;
  copy.version = core::snapshot_version;
  copy.me = std::move(me);

  const auto rows = local_copy_row_order(state);
  copy.conversations.reserve(rows.size());
  for (const core::ConversationSummary* row : rows) {
    copy.conversations.push_back(*row);
    // Drafts are the server's to keep; a stale one must not come back after a restart.
    copy.conversations.back().draft.reset();
  }

  // Rows are sorted by now, so the first indexes are the most recent chats: 200 rows give 30, 12
  // rows give 12.
  const std::size_t kept = std::min(rows.size(), local_copy_kept_chats);
  for (std::size_t i = 0; i < kept; ++i) {
    // A chat whose details were not loaded is skipped, so positions in `details` do not match
    // positions in `conversations`; entries are matched by id.
    if (auto it = state.list.details.find(rows[i]->id); it != state.list.details.end()) {
      copy.details.push_back(it->second);
    }
  }
  for (std::size_t i = 0; i < kept; ++i) {
    const Timeline* timeline = state.timelines.find(rows[i]->id);
    // A stretch of older history (after a jump) is never kept: only the newest end restores.
    if (timeline == nullptr || timeline->has_more_after) continue;
    copy.timelines.push_back(cached_timeline(rows[i]->id, *timeline));
  }

  copy.checked_at = whole_seconds_since_epoch(now);
  copy.max_offline_secs = local_copy_max_offline_secs;
  copy.read_receipts = state.read_receipts;
  return copy;
}

boost::asio::awaitable<std::optional<core::Snapshot>> chat_snapshot_build(CoreClient& client) {
  // Awaited before the core lock is taken, since the callback given to `with` is a plain function
  // and cannot suspend.
  std::optional<core::Me> me = co_await core::session_current_me(client.session());
  if (!me) co_return std::nullopt;
  const core::Clock::system_time now = client.session().clock().now();
  std::optional<core::Snapshot> copy = client.chat().with([&](const ChatState& state) {
    return std::optional<core::Snapshot>(chat_snapshot_from_state(state, std::move(*me), now));
  });
  co_return copy;
}

}  // namespace zelto::chat
