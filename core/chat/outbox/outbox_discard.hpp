#pragma once
// Giving up an outgoing message the server does not have yet, whatever its state.

#include <boost/asio/awaitable.hpp>

#include "core/base/uuid.hpp"

namespace zelto::chat {

class CoreClient;

// Stops the message's uploads, drops the engine's journaled copy of a message of an encrypted
// chat (a failure only logged), removes its entry and tells the page; then the chat's next file
// message whose uploads are done may go out. A send already on its way is not stopped. Never
// fails; an unknown id changes nothing but the upload cancellation.
boost::asio::awaitable<void> chat_discard(CoreClient& client, core::Uuid client_msg_id);

}  // namespace zelto::chat
