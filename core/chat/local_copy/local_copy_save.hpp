#pragma once
// Saving the chat state's local copy: built under the core lock, written off the async workers
// through the session. Used by the background saver, the exit, hidden or cleared history.

#include <boost/asio/awaitable.hpp>
#include <memory>

#include "core/chat/client/core_client.hpp"
#include "core/session/session_local_copy.hpp"

namespace zelto::chat {

// Writes the copy when there is something to write: an empty list never replaces a copy (a
// start whose list has not arrived yet keeps the previous one), and nothing is written while
// nobody is signed in. Completes when the write has ended; failures are logged by the write.
// With a gate, the write asks it just before touching the database (see
// core::LocalCopyWriteGate).
boost::asio::awaitable<void> chat_save_local_copy(
    CoreClient& client, std::shared_ptr<core::LocalCopyWriteGate> gate = nullptr);

}  // namespace zelto::chat
