#pragma once
// Answering a message request: accepting makes the chat an ordinary one at once, declining
// forgets it here. Nothing changes before the server has taken the answer.

#include <boost/asio/awaitable.hpp>

#include "core/base/error.hpp"
#include "core/base/uuid.hpp"
#include "core/chat/client/core_client.hpp"

namespace zelto::chat {

// POST v1/conversations/{id}/request/accept; clears the request of the details and the row, and
// sends the page the changed row when there is one.
boost::asio::awaitable<core::CoreResult<void>> chat_accept_request(CoreClient& client,
                                                                   Uuid conversation_id);
// POST v1/conversations/{id}/request/decline, then the chat is forgotten.
boost::asio::awaitable<core::CoreResult<void>> chat_decline_request(CoreClient& client,
                                                                    Uuid conversation_id);

}  // namespace zelto::chat
