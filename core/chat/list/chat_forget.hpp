#pragma once
// Forgetting a chat: every trace of it leaves the chat state (its row, details, history, pins,
// open thread, outgoing messages with their uploads), its files leave the account's file cache,
// the page is told, and the local copy is written without it. Nothing marks the chat as gone:
// anything that names it later brings it back.

#include <boost/asio/awaitable.hpp>

#include "core/chat/client/core_client.hpp"

namespace zelto::chat {

// Cannot fail; a chat the client never knew is forgotten all the same (event and local copy
// included). The core lock is held only for the state changes; the cache scan runs on the
// blocking pool.
boost::asio::awaitable<void> chat_forget_conversation(CoreClient& client, Uuid conversation_id);

}  // namespace zelto::chat
