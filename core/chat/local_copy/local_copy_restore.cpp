#include "core/chat/local_copy/local_copy_restore.hpp"

#include <optional>
#include <utility>

#include "core/chat/local_copy/local_copy_build.hpp"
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

std::vector<core::ConversationSummary> list_of(const ChatState& state) {
  std::vector<core::ConversationSummary> items;
  for (const core::ConversationSummary* row : local_copy_row_order(state)) items.push_back(*row);
  return items;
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

boost::asio::awaitable<std::optional<events::Conversations>> chat_take_local_copy(
    CoreClient& client) {
  std::optional<core::Snapshot> copy;
  {
    auto guard = co_await core::session_lock(client.session());
    copy = std::exchange(guard->local_copy, std::nullopt);
  }
  if (!copy) co_return std::nullopt;

  co_return client.chat().with([&](ChatState& state) {
    std::optional<events::Conversations> restored;
    if (chat_restore_snapshot(state, std::move(*copy))) restored.emplace().items = list_of(state);
    return restored;
  });
}

boost::asio::awaitable<bool> chat_restore_local_copy(CoreClient& client) {
  std::optional<events::Conversations> list = co_await chat_take_local_copy(client);
  if (!list) co_return false;
  chat_emit_client_event(client, std::move(*list));
  co_return true;
}

}  // namespace zelto::chat
