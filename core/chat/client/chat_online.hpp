#pragma once
// Whether the live channel is up, as the chat state records it.

#include <boost/asio/awaitable.hpp>

namespace zelto::chat {

class CoreClient;

// Stores the flag under the core lock. Going offline also empties the typing sender slot, which
// closes the old connection's typing queue; going online never touches the slot (the connection
// fills it before). The two locks are taken one after the other, never together.
boost::asio::awaitable<void> chat_set_online(CoreClient& client, bool online);

}  // namespace zelto::chat
