#pragma once
// Reading the local copy back into the chat state at start, so the list and the recent history
// show before the server answers. Restored histories stay marked stale until the server has
// been asked again.

#include <boost/asio/awaitable.hpp>

#include "core/chat/client/chat_state.hpp"
#include "core/chat/client/core_client.hpp"
#include "core/store/local_copy.hpp"

namespace zelto::chat {

// Fills rows, details and timelines from `copy` without replacing what the state already holds
// (anything there came from the server and is newer). Each timeline taken from the copy marks
// its chat stale. Under the core lock.
void chat_restore_snapshot(ChatState& state, core::Snapshot copy);

// Takes the copy the session restore left pending (at most once), restores it and emits
// `conversations` with the whole list. Nothing pending: nothing happens.
boost::asio::awaitable<void> chat_restore_local_copy(CoreClient& client);

}  // namespace zelto::chat
