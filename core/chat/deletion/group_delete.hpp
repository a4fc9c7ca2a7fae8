#pragma once
// Deleting a group for everyone, and wiping what this computer keeps of a deleted chat: every
// stored message is emptied and the chat is cleared up to the largest position, so none of its
// messages is stored again.

#include <boost/asio/awaitable.hpp>

#include "core/base/error.hpp"
#include "core/chat/client/core_client.hpp"

namespace zelto::chat {

// Never fails; a store failure is logged by the store step.
boost::asio::awaitable<void> chat_delete_local_history(CoreClient& client, Uuid conversation_id);

// DELETE v1/conversations/{id}; on success the local history is wiped, then the chat forgotten.
// A refusal changes nothing here.
boost::asio::awaitable<core::CoreResult<void>> chat_delete_group(CoreClient& client,
                                                                 Uuid conversation_id);

}  // namespace zelto::chat
