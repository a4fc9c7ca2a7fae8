#pragma once
// Posts the chat's messages whose files are all on the server, one at a time and in outbox order:
// an earlier message still uploading holds back the later ones.

#include <boost/asio/awaitable.hpp>

#include "core/chat/client/core_client.hpp"

namespace zelto::chat {

boost::asio::awaitable<void> files_send_ready(CoreClient& client, Uuid conversation_id);

}  // namespace zelto::chat
