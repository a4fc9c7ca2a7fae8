#pragma once
// A large chat's details come without their members; these read them from the chat's member
// pages before the details are stored, up to a bound the page can still draw.

#include <cstddef>

#include <boost/asio/awaitable.hpp>

#include "core/chat/client/large_chat_members_port.hpp"
#include "core/records/conversation.hpp"

namespace zelto::chat {

class CoreClient;

// Pages are fetched while fewer members than this are loaded, so the list may end a page above.
inline constexpr std::size_t large_chat_member_bound = 1000;

// Unless the chat is large and came without members, returns it unchanged. Otherwise appends the
// members of page after page, from the first, until the bound is reached, a page has no next
// cursor or a page adds nobody (a cursor on an empty page would otherwise be followed for ever).
// Never fails: a failed page is logged and the members loaded before it are kept.
boost::asio::awaitable<core::Conversation> spaces_load_large_chat_members(
    CoreClient& client, core::Conversation conversation);

// A large chat's members as the chat code reaches them.
class LargeChatMemberLists final : public LargeChatMembersPort {
 public:
  boost::asio::awaitable<core::Conversation> load_large_members(
      CoreClient& client, core::Conversation conversation) override;
};

}  // namespace zelto::chat
