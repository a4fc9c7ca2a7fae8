#pragma once
// Fetching a chat's pinned messages: the server's whole list replaces the one the chat state
// keeps, and the page hears of it.

#include <boost/asio/awaitable.hpp>

#include "core/base/error.hpp"
#include "core/base/uuid.hpp"

namespace zelto::chat {

class CoreClient;

// GET v1/conversations/{id}/pins through the authorised call. On failure the kept list stays
// and nothing is emitted; on success `pins` carries the list in the server's order.
boost::asio::awaitable<core::CoreResult<void>> chat_load_pins(CoreClient& client,
                                                              core::Uuid conversation_id);

}  // namespace zelto::chat
