#pragma once
// Opening a chat: it becomes the one the page shows, the page first gets everything the client
// already holds for it (for an encrypted chat the journal's unsent texts put back into the
// outbox first, then the outbox, kept timeline, kept details), then the timeline, details and
// pins are brought up to date from the server.

#include <boost/asio/awaitable.hpp>

#include "core/base/error.hpp"
#include "core/base/uuid.hpp"

namespace zelto::chat {

class CoreClient;

// A kept timeline is reloaded only when it is missing or marked stale; a failed reload marks it
// again. A failure of the pins is logged and does not fail the open. The chat stays open on
// every failure.
boost::asio::awaitable<core::CoreResult<void>> chat_open(CoreClient& client,
                                                         core::Uuid conversation_id);

}  // namespace zelto::chat
