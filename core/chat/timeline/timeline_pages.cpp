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

// Fills the items' deadlines and puts copies into `into` by `seq`. A held message with the same
// `seq` gives way whatever the revisions: pages compare none. Returns the prepared items in the
// order received. The caller has noted the items' thread states first.
std::vector<Message> prepare_items(const ChatState& state, std::map<std::int64_t, Message>& into,
                                   const std::vector<Message>& items) {
  std::vector<Message> prepared;
  prepared.reserve(items.size());
  for (const Message& item : items) {
    Message filled = message_fill_editable_until(item, state.me_id, state.edit_window_seconds);
    into.insert_or_assign(filled.seq, filled);
    prepared.push_back(std::move(filled));
  }
  return prepared;
}

std::vector<Message> all_messages(const Timeline& timeline) {
  std::vector<Message> messages;
  messages.reserve(timeline.messages.size());
  for (const auto& [seq, message] : timeline.messages) messages.push_back(message);
  return messages;
}

}  // namespace

boost::asio::awaitable<CoreResult<MessagePage>> chat_messages_page(CoreClient& client,
                                                                   Uuid conversation_id,
                                                                   HistoryCursor cursor) {
  std::string path = "v1/conversations/" + conversation_id.to_string() + "/messages?" +
                     core::form_urlencode(core::api_history_query(history_page_limit, cursor));
  co_return co_await core::chat_authorized_call<MessagePage>(client.session(), "GET", path);
}

std::optional<std::int64_t> page_top_seq(const MessagePage& page) {
  std::optional<std::int64_t> top = page.to_seq;
  for (const Message& item : page.items) {
    if (!top || item.seq > *top) top = item.seq;
  }
  return top;
}

Timeline timeline_from_page(ChatState& state, const MessagePage& page, bool has_more_before,
                            bool has_more_after) {
  chat_note_message_states(state, page.items);
  Timeline timeline;
  prepare_items(state, timeline.messages, page.items);
  timeline.newest_seq = std::max<std::int64_t>(0, page_top_seq(page).value_or(0));
  timeline.has_more_before = has_more_before;
  timeline.has_more_after = has_more_after;
  return timeline;
}

boost::asio::awaitable<CoreResult<void>> chat_load_page(CoreClient& client, Uuid conversation_id) {
  auto page = co_await chat_messages_page(client, conversation_id, HistoryCursor::newest());
  if (!page) co_return core::fail(std::move(page).error());

  client.chat().with([&](ChatState& state) {
    Timeline timeline = timeline_from_page(state, *page, page->has_more, false);

    events::Messages event;
    event.conversation_id = conversation_id;
    event.messages = all_messages(timeline);
    event.reset = true;
    event.has_more_before = timeline.has_more_before;
    event.has_more_after = false;
    state.timelines.insert_or_assign(conversation_id, std::move(timeline));
    // Emitted before the lock goes, so no other change of this timeline can slip in between.
    chat_emit_client_event(client, std::move(event));
  });
  co_return CoreResult<void>{};
}

boost::asio::awaitable<CoreResult<void>> chat_load_older_page(CoreClient& client,
                                                              Uuid conversation_id) {
  enum class Next { load_newest, nothing, request };
  std::int64_t oldest = 0;
  const Next next = client.chat().with([&](ChatState& state) {
    const auto it = state.timelines.find(conversation_id);
    if (it == state.timelines.end()) return Next::load_newest;
    if (!it->second.has_more_before) return Next::nothing;
    if (it->second.messages.empty()) return Next::load_newest;
    oldest = it->second.messages.begin()->first;
    return Next::request;
  });
  if (next == Next::nothing) co_return CoreResult<void>{};
  if (next == Next::load_newest) co_return co_await chat_load_page(client, conversation_id);

  auto page = co_await chat_messages_page(client, conversation_id, HistoryCursor::before(oldest));
  if (!page) co_return core::fail(std::move(page).error());

  client.chat().with([&](ChatState& state) {
    chat_note_message_states(state, page->items);
    const auto it = state.timelines.find(conversation_id);
    // Only onto the start the request went from: a window replaced meanwhile (a newest page
    // after reconnecting, a jump) would otherwise take a page from far before it, with a gap
    // between that nothing fills.
    if (it == state.timelines.end() || !it->second.has_more_before || it->second.messages.empty() ||
        it->second.messages.begin()->first != oldest) {
      return;
    }
    Timeline& timeline = it->second;
    timeline.has_more_before = page->has_more;
    events::Messages event;
    event.conversation_id = conversation_id;
    event.messages = prepare_items(state, timeline.messages, page->items);
    event.has_more_before = timeline.has_more_before;
    event.has_more_after = timeline.has_more_after;
    chat_emit_client_event(client, std::move(event));
  });
  co_return CoreResult<void>{};
}

boost::asio::awaitable<CoreResult<void>> chat_load_newer_page(CoreClient& client,
                                                              Uuid conversation_id) {
  enum class Next { load_newest, nothing, request };
  std::int64_t newest = 0;
  const Next next = client.chat().with([&](ChatState& state) {
    const auto it = state.timelines.find(conversation_id);
    if (it == state.timelines.end() || !it->second.has_more_after) return Next::nothing;
    if (it->second.messages.empty()) return Next::load_newest;
    newest = it->second.messages.rbegin()->first;
    return Next::request;
  });
  if (next == Next::nothing) co_return CoreResult<void>{};
  if (next == Next::load_newest) co_return co_await chat_load_page(client, conversation_id);

  auto page = co_await chat_messages_page(client, conversation_id, HistoryCursor::after(newest));
  if (!page) co_return core::fail(std::move(page).error());

  client.chat().with([&](ChatState& state) {
    chat_note_message_states(state, page->items);
    const auto it = state.timelines.find(conversation_id);
    // Only onto the end the request started from: anything else merged meanwhile wins.
    if (it == state.timelines.end() || !it->second.has_more_after || it->second.messages.empty() ||
        it->second.messages.rbegin()->first != newest) {
      return;
    }
    Timeline& timeline = it->second;
    timeline.has_more_after = page->has_more;
    if (const auto top = page_top_seq(*page)) {
      timeline.newest_seq = std::max(timeline.newest_seq, *top);
    }
    events::Messages event;
    event.conversation_id = conversation_id;
    event.messages = prepare_items(state, timeline.messages, page->items);
    event.has_more_before = timeline.has_more_before;
    event.has_more_after = timeline.has_more_after;
    chat_emit_client_event(client, std::move(event));
  });
  co_return CoreResult<void>{};
}

boost::asio::awaitable<CoreResult<void>> chat_load_latest(CoreClient& client,
                                                          Uuid conversation_id) {
  const bool at_newest = client.chat().with([&](ChatState& state) {
    const auto it = state.timelines.find(conversation_id);
    return it != state.timelines.end() && !it->second.has_more_after;
  });
  if (at_newest) co_return CoreResult<void>{};
  co_return co_await chat_load_page(client, conversation_id);
}

}  // namespace zelto::chat
