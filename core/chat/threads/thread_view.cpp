/*
 * Keeps the one open thread in the chat state: opening replaces it, loading merges an older or
 * newer page into it, closing drops it. Opening and loading also emit an event for the page.
 * Requests run outside the state, so thread_calls tells whether an answer is still wanted: opening
 * and closing raise it, loading only remembers it, and an answer whose number no longer matches is
 * dropped.
 */
#include "core/chat/threads/thread_view.hpp"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "core/api/history_cursor.hpp"
#include "core/chat/client/core_client.hpp"
#include "core/chat/client/message_editable.hpp"
#include "core/net/form_urlencoded.hpp"
#include "core/records/pages.hpp"
#include "core/session/authorized_call.hpp"

namespace zelto::chat {
namespace {

using core::CoreResult;
using core::HistoryCursor;
using core::Message;

// Awaits the call here instead of handing it back, because the path it views lives in this
// coroutine's frame.
boost::asio::awaitable<CoreResult<core::ThreadPage>> thread_page(CoreClient& client, Uuid root_id,
                                                                 HistoryCursor cursor) {
  const std::string path = "v1/messages/" + root_id.to_string() + "/thread?" +
                           core::form_urlencode(core::api_history_query(thread_page_limit, cursor));
  auto calling = core::chat_authorized_call<core::ThreadPage>(client.session(), "GET", path);
  co_return co_await std::move(calling);
}

// Root and replies pass through here before they are stored or emitted, so both copies carry the
// same edit limit.
Message filled(const ChatState& state, Message message) {
  return message_fill_editable_until(std::move(message), state.me_id, state.edit_window_seconds);
}

// Flags and read position are taken from the thread as it stands, so it must be updated before the
// event is built. `messages` holds just the replies to deliver.
events::Thread thread_event(const OpenThread& thread, std::vector<Message> messages, bool reset) {
  return events::Thread{
      thread.root.conversation_id, thread.root,           std::move(messages), reset,
      thread.has_more_before,      thread.has_more_after, thread.following,    thread.read_seq};
}

OpenThread open_thread_from(const ChatState& state, core::ThreadPage page) {
  OpenThread thread;
  thread.root = filled(state, std::move(page.root));
  // The page's own follow flag and read position overwrite those inside the root, so the two
  // places agree.
  if (thread.root.thread) {
    thread.root.thread->following = page.following;
    thread.root.thread->last_read_seq = page.last_read_seq;
  }
  for (Message& item : page.items) {
    // Read before the item is moved from. Replies are keyed by seq, so a repeated seq keeps the
    // later item.
    const std::int64_t seq = item.seq;
    thread.replies.insert_or_assign(seq, filled(state, std::move(item)));
  }
  thread.read_seq = page.last_read_seq;
  thread.has_more_before = page.has_more_before;
  thread.has_more_after = page.has_more_after;
  thread.following = page.following;
  thread.draft = std::move(page.draft);
  return thread;
}

}  // namespace

boost::asio::awaitable<CoreResult<ThreadOpened>> chat_open_thread(
    CoreClient& client, Uuid root_id, std::optional<std::int64_t> around_seq) {
  // Takes a number for this opening. If one opening takes 6 and a second takes 7, the first one's
  // answer finds 7 and leaves the state alone.
  const std::uint64_t call =
      client.chat().with([](ChatState& state) { return ++state.threads.thread_calls; });
  auto loading = thread_page(
      client, root_id, around_seq ? HistoryCursor::around(*around_seq) : HistoryCursor::newest());
  auto page = co_await std::move(loading);
  // The thread open before stays open after a failure, but pages requested for it before this call
  // are dropped, as the count has moved on.
  if (!page) co_return core::fail(std::move(page).error());

  ThreadOpened opened;
  // Copied, and the items searched below, before the page is moved into the open thread.
  opened.draft = page->draft;
  if (around_seq) {
    opened.found = std::any_of(page->items.begin(), page->items.end(),
                               [&](const Message& item) { return item.seq == *around_seq; });
  }
  client.chat().with([&](ChatState& state) {
    if (state.threads.thread_calls != call) return;
    // A page still on its way was asked for the thread this one replaces.
    ++state.threads.thread_calls;
    state.threads.following.insert_or_assign(page->root.id, page->following);
    OpenThread thread = open_thread_from(state, std::move(*page));
    std::vector<Message> replies;
    replies.reserve(thread.replies.size());
    for (const auto& [seq, reply] : thread.replies) replies.push_back(reply);
    events::Thread event = thread_event(thread, std::move(replies), true);
    state.threads.open_thread = std::move(thread);
    chat_emit_client_event(client, std::move(event));
  });
  co_return opened;
}

boost::asio::awaitable<CoreResult<void>> chat_load_thread(CoreClient& client, Uuid root_id,
                                                          bool older) {
  struct Ask {
    std::uint64_t call = 0;
    HistoryCursor cursor;
  };
  // Picks the cursor from the edge of what is held: with replies 21 to 40, older asks before 21
  // and newer asks after 40. Another thread being open, no replies held or nothing more on that
  // side gives no request, which counts as success.
  const std::optional<Ask> ask = client.chat().with([&](const ChatState& state) {
    const std::optional<OpenThread>& thread = state.threads.open_thread;
    if (!thread || thread->root.id != root_id || thread->replies.empty()) {
      return std::optional<Ask>();
    }
    if (older) {
      if (!thread->has_more_before) return std::optional<Ask>();
      return std::optional<Ask>(
          Ask{state.threads.thread_calls, HistoryCursor::before(thread->replies.begin()->first)});
    }
    if (!thread->has_more_after) return std::optional<Ask>();
    return std::optional<Ask>(
        Ask{state.threads.thread_calls, HistoryCursor::after(thread->replies.rbegin()->first)});
  });
  if (!ask) co_return CoreResult<void>{};

  auto loading = thread_page(client, root_id, ask->cursor);
  auto page = co_await std::move(loading);
  if (!page) co_return core::fail(std::move(page).error());

  client.chat().with([&](ChatState& state) {
    // Loading doesn't raise the count, so an older and a newer page may be under way together and
    // both be merged.
    if (state.threads.thread_calls != ask->call || !state.threads.open_thread) return;
    OpenThread& thread = *state.threads.open_thread;
    if (thread.root.id != root_id) return;
    (older ? thread.has_more_before : thread.has_more_after) =
        older ? page->has_more_before : page->has_more_after;
    std::vector<Message> merged;
    merged.reserve(page->items.size());
    for (Message& item : page->items) {
      Message reply = filled(state, std::move(item));
      // Stored as a copy first, then moved into the event's list. Only the flag of the side asked
      // for was changed above, since the page says nothing new about the far edge.
      thread.replies.insert_or_assign(reply.seq, reply);
      merged.push_back(std::move(reply));
    }
    // Sent for an empty page too, so that the changed flag still reaches the listener.
    chat_emit_client_event(client, thread_event(thread, std::move(merged), false));
  });
  co_return CoreResult<void>{};
}

void chat_close_thread(CoreClient& client) {
  client.chat().with([](ChatState& state) {
    // Raising the count keeps an opening still under way from bringing the thread back after it
    // was closed.
    ++state.threads.thread_calls;
    state.threads.open_thread.reset();
  });
}

}  // namespace zelto::chat
