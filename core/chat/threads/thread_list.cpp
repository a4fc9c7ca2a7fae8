/*
 * Builds the address of a thread list page, fetches it and records each card's follow flag in the
 * shared chat state before returning the page.
 */
#include "core/chat/threads/thread_list.hpp"

#include <utility>

#include "core/chat/client/core_client.hpp"
#include "core/net/form_urlencoded.hpp"
#include "core/session/authorized_call.hpp"

namespace zelto::chat {

boost::asio::awaitable<core::CoreResult<ThreadList>> chat_threads(
    CoreClient& client, std::optional<core::Uuid> conversation_id,
    std::optional<std::string> cursor, bool unread_only) {
  std::string path = conversation_id
                         ? "v1/conversations/" + conversation_id->to_string() + "/threads"
                         : std::string("v1/me/threads");
  // Cursor "abc" with unread_only gives "?cursor=abc&unread_only=true"; with neither, the path
  // gets no "?" at all.
  core::QueryPairs query;
  if (cursor) query.emplace_back("cursor", std::move(*cursor));
  if (unread_only) query.emplace_back("unread_only", "true");
  if (!query.empty()) path += "?" + core::form_urlencode(query);

  // The call keeps a view of the path, so the string must be complete by now and outlive the
  // co_await.
  auto calling = core::chat_authorized_call<ThreadList>(client.session(), "GET", path);
  auto list = co_await std::move(calling);
  if (!list) co_return list;
  client.chat().with([&](ChatState& state) {
    for (const ThreadCard& card : list->items) {
      state.threads.following.insert_or_assign(card.root.id, card.following);
    }
  });
  co_return list;
}

}  // namespace zelto::chat
