/*
 * Fetches history pages and puts them into the chat's timeline. The loaders share one pattern:
 * read the state under the core lock, release it for the request, then take it again to apply the
 * page and emit the event. Since the timeline may change during the request, an extending page is
 * joined against the edge it was asked from, while a newest page simply replaces what is there.
 */
#include "core/chat/timeline/timeline_pages.hpp"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "core/chat/client/message_editable.hpp"
#include "core/net/form_urlencoded.hpp"
#include "core/session/authorized_call.hpp"

namespace zelto::chat {
namespace {

using core::CoreResult;
using core::HistoryCursor;
using core::Message;
using core::MessagePage;

// The items with their deadlines filled, in the order received. The caller has noted their
// thread states first.
std::vector<Message> prepare_items(const ChatState& state, const std::vector<Message>& items) {
  // Works on copies, so the page passed in stays as received.
  std::vector<Message> prepared;
  prepared.reserve(items.size());
  for (const Message& item : items) {
    prepared.push_back(message_fill_editable_until(item, state.me_id, state.edit_window_seconds));
  }
  return prepared;
}

// The edge is the sequence number at the end being extended: the oldest end for older pages, the
// newest for newer ones.
HistoryCursor cursor_toward(PageDirection direction, std::int64_t edge) {
  return direction == PageDirection::older ? HistoryCursor::before(edge)
                                           : HistoryCursor::after(edge);
}

}  // namespace

// Touches no timeline; callers apply the page themselves, which lets the jump reuse it with an
// `around` cursor.
boost::asio::awaitable<CoreResult<MessagePage>> chat_messages_page(CoreClient& client,
                                                                   Uuid conversation_id,
                                                                   HistoryCursor cursor) {
  std::string path = "v1/conversations/" + conversation_id.to_string() + "/messages?" +
                     core::form_urlencode(core::api_history_query(history_page_limit, cursor));
  co_return co_await core::chat_authorized_call<MessagePage>(client.session(), "GET", path);
}

Timeline timeline_from_page(ChatState& state, const MessagePage& page, bool has_more_before,
                            bool has_more_after) {
  // Must come before prepare_items, which expects the thread states to be noted already.
  chat_note_message_states(state, page.items);
  Timeline timeline;
  // The later of two items with one seq wins.
  for (Message& item : prepare_items(state, page.items)) {
    const std::int64_t seq = item.seq;
    timeline.messages.insert_or_assign(seq, std::move(item));
  }
  // An empty page gives 0, and so does a top below zero.
  timeline.newest_seq = std::max<std::int64_t>(0, page_top_seq(page).value_or(0));
  timeline.has_more_before = has_more_before;
  timeline.has_more_after = has_more_after;
  return timeline;
}

boost::asio::awaitable<CoreResult<void>> chat_load_page(CoreClient& client, Uuid conversation_id) {
  auto page = co_await chat_messages_page(client, conversation_id, HistoryCursor::newest());
  if (!page) co_return core::fail(std::move(page).error());

  client.chat().with([&](ChatState& state) {
    // The newest page has nothing after it by definition, so `has_more_after` is false and the
    // server's `has_more` speaks for older messages.
    Timeline timeline = timeline_from_page(state, *page, page->has_more, false);
    // Emitted before the lock goes, so no other change of this timeline can slip in between.
    chat_emit_client_event(client, state.timelines.replace(conversation_id, std::move(timeline)));
  });
  co_return CoreResult<void>{};
}

// Plans under the lock, requests without it, and joins under it again. `plan.edge` is carried
// across the wait so that the join can tell whether the window's end is still where the request
// started.
boost::asio::awaitable<CoreResult<void>> chat_load_next_page(CoreClient& client,
                                                             Uuid conversation_id,
                                                             PageDirection direction) {
  const PagePlan plan = client.chat().with([&](const ChatState& state) {
    return state.timelines.plan_page(conversation_id, direction);
  });
  switch (plan.next) {
    // Success without a request or an event, so a caller cannot conclude from the result that
    // messages were added.
    case PagePlan::Next::nothing:
      co_return CoreResult<void>{};
    case PagePlan::Next::newest:
      co_return co_await chat_load_page(client, conversation_id);
    case PagePlan::Next::from_edge:
      break;
  }

  auto page =
      co_await chat_messages_page(client, conversation_id, cursor_toward(direction, plan.edge));
  if (!page) co_return core::fail(std::move(page).error());

  client.chat().with([&](ChatState& state) {
    chat_note_message_states(state, page->items);
    // Filled before the join, so the messages entering the timeline already carry their deadlines.
    page->items = prepare_items(state, page->items);
    // An empty result means there is nothing to show, and the load still succeeds.
    if (auto joined = state.timelines.join(conversation_id, direction, plan.edge, *page)) {
      chat_emit_client_event(client, std::move(*joined));
    }
  });
  co_return CoreResult<void>{};
}

// Not a coroutine itself: it hands on the awaitable, and the work starts when the caller awaits
// it.
boost::asio::awaitable<CoreResult<void>> chat_load_older_page(CoreClient& client,
                                                              Uuid conversation_id) {
  return chat_load_next_page(client, conversation_id, PageDirection::older);
}

boost::asio::awaitable<CoreResult<void>> chat_load_newer_page(CoreClient& client,
                                                              Uuid conversation_id) {
  return chat_load_next_page(client, conversation_id, PageDirection::newer);
}

// Goes by `has_more_after` alone: a window that reaches the newest end is kept without asking the
// server, however old its load.
boost::asio::awaitable<CoreResult<void>> chat_load_latest(CoreClient& client,
                                                          Uuid conversation_id) {
  const bool at_newest = client.chat().with([&](ChatState& state) {
    const Timeline* timeline = state.timelines.find(conversation_id);
    // A missing timeline counts as not at the newest end, so it is loaded.
    return timeline != nullptr && !timeline->has_more_after;
  });
  if (at_newest) co_return CoreResult<void>{};
  // Replaces the window instead of paging forward, so messages held from an older stretch of
  // history are dropped with it.
  co_return co_await chat_load_page(client, conversation_id);
}

}  // namespace zelto::chat
