/*
 * Collects a chat's member ids from one details request, or by following the member list's cursor
 * when the chat is large.
 */
#include "core/e2e/chat_member_ids.hpp"

#include <optional>
#include <string>

#include "core/api/api_conversations.hpp"

namespace zelto::e2e {

boost::asio::awaitable<core::CoreResult<std::vector<core::Uuid>>> e2e_chat_member_ids(
    const core::ApiClient& api, std::string_view token, core::Uuid chat_id) {
  auto chat = co_await core::api_conversation_get(api, token, chat_id);
  if (!chat) co_return core::fail(std::move(chat).error());
  std::vector<core::Uuid> ids;
  // For a large chat the members in the details are not used; the paged list is read instead.
  if (!chat->large) {
    for (const core::Member& member : chat->members) ids.push_back(member.user.id);
    co_return ids;
  }
  std::optional<std::string> cursor;
  do {
    auto request = core::api_conversation_members(api, token, chat_id, std::string(), cursor);
    auto page = co_await std::move(request);
    if (!page) co_return core::fail(std::move(page).error());
    for (const core::Member& member : page->items) ids.push_back(member.user.id);
    // The first request carries no cursor, and a page without a next one ends the loop.
    cursor = std::move(page->next_cursor);
  } while (cursor);
  co_return ids;
}

}  // namespace zelto::e2e
