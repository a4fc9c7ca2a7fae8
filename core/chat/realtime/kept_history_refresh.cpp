#include "core/chat/realtime/kept_history_refresh.hpp"

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>

#include "core/api/history_cursor.hpp"
#include "core/base/log.hpp"
#include "core/chat/client/message_editable.hpp"
#include "core/chat/timeline/timeline_pages.hpp"

namespace zelto::chat {
namespace {

constexpr std::string_view log_target = "chat";

std::int64_t highest_seq(const ChatState& state, const Uuid& chat) {
  const Timeline* timeline = state.timelines.find(chat);
  if (timeline == nullptr || timeline->messages.empty()) return 0;
  return timeline->messages.rbegin()->first;
}

// The page takes the timeline's place; messages newer than anything the page or the old
// timeline spoke of when the request left came in meanwhile and are kept over the page.
void merge_page(CoreClient& client, ChatState& state, const Uuid& chat, std::int64_t seen_top,
                core::MessagePage page) {
  std::optional<std::int64_t> page_top;
  Timeline timeline;
  for (core::Message& item : page.items) {
    core::Message message =
        message_fill_editable_until(std::move(item), state.me_id, state.edit_window_seconds);
    const std::int64_t seq = message.seq;
    if (!page_top || seq > *page_top) page_top = seq;
    timeline.messages.insert_or_assign(seq, std::move(message));
  }
  const std::int64_t top = std::max(seen_top, page_top.value_or(0));
  if (const Timeline* old = state.timelines.find(chat)) {
    for (auto it = old->messages.upper_bound(top); it != old->messages.end(); ++it) {
      timeline.messages.insert_or_assign(it->first, it->second);
    }
  }
  if (page_top && page.to_seq) {
    timeline.newest_seq = std::max(*page_top, *page.to_seq);
  } else {
    timeline.newest_seq = page_top ? *page_top : page.to_seq.value_or(0);
  }
  timeline.has_more_before = page.has_more;
  timeline.has_more_after = false;
  // Under the lock, so no other change of this timeline reaches the page before it.
  chat_emit_client_event(client, state.timelines.replace(chat, std::move(timeline)));
}

}  // namespace

std::vector<Uuid> kept_histories_newest_first(const ChatState& state, std::size_t limit) {
  std::vector<const core::ConversationSummary*> rows;
  for (const Uuid& id : state.timelines.stale()) {
    const auto it = state.list.conversations.find(id);
    if (it != state.list.conversations.end()) rows.push_back(&it->second);
  }
  std::sort(rows.begin(), rows.end(), [](const auto* a, const auto* b) {
    // Absent sorts below every text, so descending order puts it last.
    return a->last_message_at > b->last_message_at;
  });
  if (rows.size() > limit) rows.resize(limit);
  std::vector<Uuid> ids;
  for (const auto* row : rows) ids.push_back(row->id);
  return ids;
}

boost::asio::awaitable<void> chat_refresh_kept_histories(std::shared_ptr<CoreClient> client) {
  // Others add this computer to encrypted chats only while the server holds its key packages;
  // the top-up logs its own failure and the refresh goes on.
  auto topping_up = client->ports().e2e->top_up_key_packages(*client);
  co_await std::move(topping_up);

  const std::vector<Uuid> chosen = client->chat().with(
      [](const ChatState& state) { return kept_histories_newest_first(state); });

  for (const Uuid& chat : chosen) {
    const std::int64_t seen_top =
        client->chat().with([&](const ChatState& state) { return highest_seq(state, chat); });
    auto fetching = chat_messages_page(*client, chat, core::HistoryCursor::newest());
    auto page = co_await std::move(fetching);
    if (!page) {
      core::log::info(log_target, "stopped refreshing kept histories",
                      {{"code", core::err_code(page.error())}});
      co_return;
    }
    client->chat().with([&](ChatState& state) {
      // Opened, forgotten or refreshed by another run meanwhile: that state is newer.
      if (!state.timelines.take_stale(chat)) return;
      merge_page(*client, state, chat, seen_top, std::move(page).value());
    });
  }

  client->chat().with([](ChatState& state) { state.timelines.drop_stale(); });
}

}  // namespace zelto::chat
