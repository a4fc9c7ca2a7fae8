#pragma once
// What the chat code hands on to the spaces feature (`LargeChatMemberLists` in
// core/chat/spaces/), which sits in a chat library above the code that calls it: the members of
// a large chat, whose details come without them.

#include <boost/asio/awaitable.hpp>

#include "core/records/conversation.hpp"

namespace zelto::chat {

class CoreClient;

class LargeChatMembersPort {
 public:
  virtual ~LargeChatMembersPort() = default;

  // Fills the members of a large chat that came without them; otherwise returns it unchanged.
  virtual boost::asio::awaitable<core::Conversation> load_large_members(
      CoreClient& client, core::Conversation conversation) = 0;
};

}  // namespace zelto::chat
