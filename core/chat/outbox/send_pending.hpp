#pragma once
// Sending one outbox entry to the server and settling it: the accepted message takes the
// entry's place, a failure leaves the entry waiting or failed.

#include <string>
#include <vector>

#include <boost/asio/awaitable.hpp>

#include "core/base/error.hpp"
#include "core/base/uuid.hpp"
#include "core/chat/client/outbox_entry.hpp"

namespace zelto::chat {

class CoreClient;
using core::Uuid;

// The JSON body of the message POST (and, with `scheduled`, of the scheduled POST, which ends
// with `send_at`). Optional keys appear only when they say something: `silent` and
// `also_in_chat` only as true, `link_preview` only as false; a single file goes as
// `attachment_id`, an album of two or more as `attachment_ids`.
std::string outbox_request_body(const OutboxEntry& entry, const std::vector<Uuid>& attachment_ids,
                                bool scheduled);

// Success: the entry was not in the outbox, another send of it is under way (that send settles
// it), its files are not all uploaded yet, or the server accepted it. Otherwise the error, after
// the entry was marked with it.
//
// A chat that is encrypted, or whose encryption cannot be known, never gets the message in the
// clear: the entry fails instead ("e2e.unavailable" while this client has no encryption
// engine).
boost::asio::awaitable<core::CoreResult<void>> chat_send_pending(CoreClient& client,
                                                                 Uuid client_msg_id);

// The same for callers that drop the result (the resend after a realtime hello): the entry's
// state is what counts.
boost::asio::awaitable<void> chat_send_pending_settled(CoreClient& client, Uuid client_msg_id);

}  // namespace zelto::chat
