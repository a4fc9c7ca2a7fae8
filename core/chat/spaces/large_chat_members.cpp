/*
 * Fills in the members of a large chat by following cursors from page to page, with each page
 * awaited before the next is asked for. The class method passes straight through to the free
 * function, so both behave alike.
 */
#include "core/chat/spaces/large_chat_members.hpp"

#include <iterator>
#include <optional>
#include <string>
#include <utility>

#include "core/base/log.hpp"
#include "core/chat/spaces/members_page.hpp"

namespace zelto::chat {

boost::asio::awaitable<core::Conversation> spaces_load_large_chat_members(
    CoreClient& client, core::Conversation conversation) {
  if (!conversation.large || !conversation.members.empty()) co_return conversation;
  std::optional<std::string> cursor;
  // The size is tested between pages and no page is cut short: with pages of 300 the list grows to
  // 300, 600, 900 and then 1200, where it stops. The first round has no cursor and so asks for the
  // first page.
  while (conversation.members.size() < large_chat_member_bound) {
    auto fetching = spaces_members_page(client, conversation.id, "", cursor);
    auto page = co_await std::move(fetching);
    if (!page) {
      core::log::info("chat", "could not load a large chat's members",
                      {{"code", core::err_code(page.error())}});
      break;
    }
    if (page->items.empty()) break;
    conversation.members.insert(conversation.members.end(),
                                std::make_move_iterator(page->items.begin()),
                                std::make_move_iterator(page->items.end()));
    if (!page->next_cursor) break;
    cursor = std::move(page->next_cursor);
  }
  co_return conversation;
}

boost::asio::awaitable<core::Conversation> LargeChatMemberLists::load_large_members(
    CoreClient& client, core::Conversation conversation) {
  auto loading = spaces_load_large_chat_members(client, std::move(conversation));
  co_return co_await std::move(loading);
}

}  // namespace zelto::chat
