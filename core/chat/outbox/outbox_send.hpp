#pragma once
// The outbox's commands: queueing a text message and sending it, sending a waiting or failed
// entry again, and recording how a failed send leaves its entry.

#include <cstddef>
#include <string>

#include <boost/asio/awaitable.hpp>

#include "core/base/error.hpp"
#include "core/chat/client/chat_state.hpp"
#include "core/chat/client/outbox_entry.hpp"
#include "core/chat/client/send_options.hpp"

namespace zelto::chat {

class CoreClient;

// A message body keeps at most this many characters after trimming.
inline constexpr std::size_t message_body_max_chars = 4000;

// Queues the message as `sending`, tells the page and sends it. Refuses before queueing, with a
// refusal of the server's shape: "message.empty" (nothing left after trimming white space),
// "message.too_long", "client.wrong_state" (the client message id is in the outbox already, in
// any chat). Once queued it succeeds whatever the send gave: the entry's state carries that.
boost::asio::awaitable<core::CoreResult<void>> chat_send(CoreClient& client, Uuid conversation_id,
                                                         Uuid client_msg_id, std::string body,
                                                         SendOptions options);

// Sends a waiting or failed entry again, or restarts its unfinished upload; an encrypted file
// message goes to the engine's retry. Anything else (no such entry, one uploading or being sent)
// is left alone.
boost::asio::awaitable<void> chat_retry(CoreClient& client, Uuid client_msg_id);

// `waiting` for a failure that passes (core::is_transient), otherwise `failed` with the error's
// code.
OutboxState outbox_state_after_failure(const core::CoreError& error);

// Gives the entry, when it is still there, the state the failure leaves it in and emits the
// chat's pending event (also when the entry is gone). Takes the core lock.
void chat_outbox_mark_failed(CoreClient& client, const core::CoreError& error, Uuid client_msg_id,
                             Uuid conversation_id);
// The same under the core lock the caller holds.
void outbox_mark_failed_locked(CoreClient& client, ChatState& state, const core::CoreError& error,
                               const Uuid& client_msg_id, const Uuid& conversation_id);

}  // namespace zelto::chat
