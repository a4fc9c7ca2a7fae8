#pragma once
// Posting one journaled message again, as the journal replay needs it. The posting of encrypted
// messages through the journal is not built yet: until it is, this stand-in posts nothing and
// answers "e2e.unavailable", so a journaled message stays journaled and waits. Its replacement
// takes the same arguments: it encrypts the plaintext again when the group's epoch moved, posts
// it, stores the local copy and drops the journal row on the server's verdict.

#include <string_view>

#include <boost/asio/awaitable.hpp>

#include "chat-e2e/crypto/bytes.hpp"
#include "chat-e2e/formats/payload.hpp"
#include "core/base/error.hpp"
#include "core/base/uuid.hpp"
#include "core/e2e/e2e_engine.hpp"

namespace zelto::e2e {

// The message id the server gave, or the failure.
boost::asio::awaitable<core::CoreResult<core::Uuid>> e2e_post_journaled_message(
    E2eEngine& engine, EngineState& state, std::string_view token, core::Uuid chat_id,
    core::Uuid client_msg_id, crypto::Bytes group_id, crypto::SecretBytes plaintext,
    chat_e2e::Payload payload);

}  // namespace zelto::e2e
