#pragma once
// Adding people to a chat and renaming it: the server answers the changed chat, which is stored
// as the chat's details.

#include <string>
#include <vector>

#include <boost/asio/awaitable.hpp>

#include "core/base/error.hpp"
#include "core/base/uuid.hpp"
#include "core/chat/client/core_client.hpp"

namespace zelto::chat {

// POST v1/conversations/{id}/members {"user_ids":[...]}, the ids in the page's order (an empty
// list is sent as it is).
boost::asio::awaitable<core::CoreResult<void>> chat_add_members(CoreClient& client,
                                                                Uuid conversation_id,
                                                                std::vector<Uuid> user_ids);

// PATCH v1/conversations/{id} {"title"}, the title trimmed of white space (possibly empty).
boost::asio::awaitable<core::CoreResult<void>> chat_rename(CoreClient& client, Uuid conversation_id,
                                                           std::string title);

}  // namespace zelto::chat
