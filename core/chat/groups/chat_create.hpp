#pragma once
// Starting a direct chat with a person and creating a group: the server makes the chat, the
// client stores its record and answers its id, which the page opens next.

#include <string>
#include <vector>

#include <boost/asio/awaitable.hpp>

#include "core/base/error.hpp"
#include "core/base/uuid.hpp"
#include "core/chat/client/core_client.hpp"

namespace zelto::chat {

// POST v1/conversations {"kind":"dm","user_id"}; the server decides whether the chat is new.
boost::asio::awaitable<core::CoreResult<Uuid>> chat_start_dm(CoreClient& client, Uuid user_id);

// POST v1/conversations {"kind":"group","title","member_ids"}: the title trimmed of white space
// (an empty one is sent), the ids as given, none sent when empty. A new group is then offered to
// the encryption engine; its failure is logged and never fails the command.
boost::asio::awaitable<core::CoreResult<Uuid>> chat_create_group(CoreClient& client,
                                                                 std::string title,
                                                                 std::vector<Uuid> member_ids);

}  // namespace zelto::chat
