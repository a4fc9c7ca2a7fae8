#pragma once
// Once the account key has come over, the new device joins every encrypted chat of the account
// and tells the old device which chats it joined, so the old one starts sending their history.

#include <boost/asio/awaitable.hpp>

#include "core/base/error.hpp"
#include "core/chat/client/core_client.hpp"
#include "core/e2e/e2e_engine.hpp"

namespace zelto::e2e {

// Refreshes the chat list, then under `new_link` and the engine lock rejoins every encrypted
// chat (those that fail are logged by the rejoin). When the session holds the key and has not
// announced yet, queues the join record of the chats really joined and the join notice, marks
// the session moving and posts the queue; a failed post only logs "the join was not announced
// yet", the frames staying queued for the next step. Run as one authorised call. Errors: the
// refresh's; "client.wrong_state" without a token, an open state, or (when due) a channel;
// sealing, through e2e_error_to_core.
boost::asio::awaitable<core::CoreResult<void>> e2e_link_join_chats(chat::CoreClient& client,
                                                                   E2eEngine& engine);

}  // namespace zelto::e2e
