#pragma once
// Posting one encrypted message through the outbox journal: the message is journaled with its
// ciphertext for the group's current epoch, posted to its chat, written as this device's copy
// into the local history, and only then dropped from the journal. A message whose post fails
// stays journaled and is posted again by the journal replay or by a later send under the same
// client message id: the same ciphertext while the epoch stays, its first plaintext encrypted
// anew once the epoch moved. The caller holds the engine lock for the whole call.

#include <string_view>

#include <boost/asio/awaitable.hpp>

#include "chat-e2e/crypto/bytes.hpp"
#include "chat-e2e/formats/payload.hpp"
#include "core/base/error.hpp"
#include "core/base/uuid.hpp"
#include "core/e2e/e2e_engine.hpp"
#include "core/e2e/inbox_history.hpp"

namespace zelto::e2e {

// The id under which the sent message is stored: a change's target, else the server's message
// id, else (an answer that names none) the client message id the message travels under.
// `payload` is what `plaintext` encodes. One "e2e.epoch_conflict" per call runs the inbox sync
// into `history` and posts again; what that sync read waits in the engine's unshown changes for
// the next pass to show, as the pass shows its own, its echoes already seen. A chat that
// refuses the sender ("conversation.slow_mode", "conversation.admins_only",
// "conversation.restricted") drops the journal row. Every other failure keeps it.
boost::asio::awaitable<core::CoreResult<core::Uuid>> e2e_post_message(
    E2eEngine& engine, EngineState& state, InboxHistory& history, std::string_view token,
    core::Uuid chat_id, core::Uuid client_msg_id, crypto::Bytes group_id,
    crypto::BytesView plaintext, const chat_e2e::Payload& payload);

// Whether the journal holds the message; takes the engine lock itself. "client.wrong_state"
// while no state is open.
boost::asio::awaitable<core::CoreResult<bool>> e2e_message_is_journaled(E2eEngine& engine,
                                                                        core::Uuid client_msg_id);

}  // namespace zelto::e2e
