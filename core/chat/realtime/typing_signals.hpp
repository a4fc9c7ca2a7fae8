#pragma once
// The user's own typing signals on their way to the live connection: throttled per chat and
// action, never sent for the saved-messages chat or a request someone else made, and dropped
// without a trace when no connection can take them.

#include <boost/asio/awaitable.hpp>

#include "core/base/uuid.hpp"
#include "core/records/typing_action.hpp"

namespace zelto::chat {

class CoreClient;

// The same action in the same chat goes out at most once per 3 s of the session's monotonic
// clock; "cancel" is never held back and clears the chat's stamps. `other` counts as typing.
// Never fails and never waits for room in the queue.
boost::asio::awaitable<void> chat_typing_notify(CoreClient& client, core::Uuid conversation_id,
                                                core::TypingAction action);

}  // namespace zelto::chat
