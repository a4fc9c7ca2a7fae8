#pragma once
// Fetching one chat's details: the server's `Conversation`, with a large chat's members filled
// and its cleared position applied, stored in the chat state and handed to the page.

#include <boost/asio/awaitable.hpp>

#include "core/base/error.hpp"
#include "core/chat/client/core_client.hpp"

namespace zelto::chat {

// GET v1/conversations/{id} through the authorised call. On failure the earlier details stay
// and nothing is emitted; on success the details are stored and `details` is emitted.
boost::asio::awaitable<core::CoreResult<void>> chat_refresh_details(CoreClient& client,
                                                                    Uuid conversation_id);

}  // namespace zelto::chat
