/*
 * Decides under the core lock how the loaded window relates to the target, then acts outside it:
 * answer at once, load an older page and decide again, or replace the window by the page around
 * the target. Deciding afresh after each page matters because the timeline can change while a
 * request is on its way.
 */
#include "core/chat/timeline/timeline_jump.hpp"

#include <algorithm>
#include <utility>

#include "core/chat/client/core_client.hpp"
#include "core/chat/timeline/timeline_pages.hpp"

namespace zelto::chat {

namespace asio = boost::asio;

namespace {

// Within this many sequence numbers below the window, paging backwards is cheaper than a jump.
constexpr std::int64_t page_back_reach = 150;
// Bounds the paging loop; at 50 messages a page this is at most 2000 messages before the jump
// falls back to a page around the target.
constexpr int most_older_pages = 40;

enum class Step { found, not_found, older_page, page_around };

// Picks the next step from the first and last held sequence numbers, without changing anything.
// The caller holds the core lock, as the timeline is read through a pointer into the state.
Step decide(const ChatState& state, const Uuid& conversation_id, std::int64_t target) {
  const Timeline* held = state.timelines.find(conversation_id);
  // Without messages there is no edge to measure a distance from.
  if (held == nullptr || held->messages.empty()) return Step::page_around;
  const Timeline& timeline = *held;
  const std::int64_t first = timeline.messages.begin()->first;
  const std::int64_t last = timeline.messages.rbegin()->first;
  if (target < first) {
    if (!timeline.has_more_before) return Step::not_found;
    // Compared as a difference of unsigned values: `first - target` may not fit a signed one.
    const auto gap = static_cast<std::uint64_t>(first) - static_cast<std::uint64_t>(target);
    // With a window starting at 400, target 260 is 140 away and is paged to; target 200 is 200
    // away and gets the page around it.
    return gap <= static_cast<std::uint64_t>(page_back_reach) ? Step::older_page
                                                              : Step::page_around;
  }
  // A number inside the window counts as found even if no message holds it, and so does one past
  // the end when nothing newer is left to load.
  if (target <= last || !timeline.has_more_after) return Step::found;
  return Step::page_around;
}

asio::awaitable<core::CoreResult<bool>> load_around(CoreClient& client, Uuid conversation_id,
                                                    std::int64_t target) {
  auto requesting =
      chat_messages_page(client, conversation_id, core::HistoryCursor::around(target));
  auto page = co_await std::move(requesting);
  if (!page) co_return core::fail(std::move(page).error());

  const bool found = client.chat().with([&](ChatState& state) {
    const bool has_target = std::any_of(page->items.begin(), page->items.end(),
                                        [&](const core::Message& m) { return m.seq == target; });
    Timeline fresh =
        timeline_from_page(state, *page, page->has_more, page->has_more_after.value_or(false));
    // A page that reaches the newest message keeps what the old window held beyond it, such as
    // messages that arrived meanwhile.
    const Timeline* current = state.timelines.find(conversation_id);
    // Both windows must reach the newest message. Otherwise joining, say, a page 180 to 230 with
    // old messages from 400 on would hide the gap between them.
    if (!fresh.has_more_after && !fresh.messages.empty() && current != nullptr &&
        !current->has_more_after) {
      const std::int64_t page_last = fresh.messages.rbegin()->first;
      // With a page ending at 500 and an old window ending at 503, the messages from 501 to 503
      // are carried over.
      for (auto it = current->messages.upper_bound(page_last); it != current->messages.end();
           ++it) {
        fresh.messages.insert_or_assign(it->first, it->second);
      }
      // Keeps the highest number already known from going backwards when the page's top is lower.
      fresh.newest_seq = std::max(fresh.newest_seq, current->newest_seq);
    }
    // Replaced and emitted even when the target is missing from the page.
    chat_emit_client_event(client, state.timelines.replace(conversation_id, std::move(fresh)));
    return has_target;
  });
  co_return found;
}

}  // namespace

asio::awaitable<core::CoreResult<bool>> chat_jump_to(CoreClient& client, Uuid conversation_id,
                                                     std::int64_t seq) {
  for (int older_pages = 0; older_pages < most_older_pages;) {
    const Step step =
        client.chat().with([&](ChatState& state) { return decide(state, conversation_id, seq); });
    switch (step) {
      case Step::found:
        co_return true;
      case Step::not_found:
        co_return false;
      case Step::page_around:
        co_return co_await load_around(client, conversation_id, seq);
      case Step::older_page: {
        auto paging = chat_load_older_page(client, conversation_id);
        auto paged = co_await std::move(paging);
        if (!paged) co_return core::fail(std::move(paged).error());
        // Counted even if the page was dropped or added nothing, so the loop ends when the window
        // does not move.
        ++older_pages;
        break;
      }
    }
  }
  // Reached when the page budget is spent with the target still below the window.
  co_return co_await load_around(client, conversation_id, seq);
}

}  // namespace zelto::chat
