#pragma once
// A new message joins the chat state: the outbox entry it completes, the pinned list, the loaded
// timeline, the open thread and the chat's row with its unread count, and the alert when it
// should raise one. All of that happens under one hold of the core lock; afterwards it fills a
// gap in the loaded history, goes back to the newest page when the user's own message arrives
// while older history is shown, and refreshes the list for a chat the list does not know.

#include <cstdint>

#include <boost/asio/awaitable.hpp>

#include "core/chat/client/core_client.hpp"

namespace zelto::chat {

// `live`: the message came over the realtime connection (only such messages can be unread
// alerts). Events, in order: `pending`, `pins`, `messages`, `thread`, `conversation`,
// `new_message`. Follow-up failures are logged; the caller's call ends after the follow-ups.
boost::asio::awaitable<void> chat_apply_new_message(CoreClient& client, core::Message message,
                                                    bool live);

// Loads the chat's history after `base` page by page, applying each message as not live.
// Fails with the first failing page's error; the messages applied before stay.
boost::asio::awaitable<core::CoreResult<void>> chat_fill_gap(CoreClient& client,
                                                             Uuid conversation_id,
                                                             std::int64_t base);

}  // namespace zelto::chat
