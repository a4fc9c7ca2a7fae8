#pragma once
// Makes the signed-in person's saved-messages chat known to the client: its details are
// fetched, stored and shown, and the list is reloaded when the chat is not in it yet.

#include <boost/asio/awaitable.hpp>

#include "core/base/error.hpp"
#include "core/chat/client/core_client.hpp"

namespace zelto::chat {

// GET v1/me/saved through the authorised call; the details replace the chat's entry and a
// "details" event follows. A chat missing from the list then awaits the list refresh, whose
// failure is the answer (the details stay). A failed fetch stores and emits nothing.
boost::asio::awaitable<core::CoreResult<Uuid>> chat_saved(CoreClient& client);

}  // namespace zelto::chat
