#pragma once
// Sending one message body into an encrypted chat under a client message id, the common step of
// every encrypted send: a message already journaled goes out exactly as journaled, whatever body
// is given; a new one is first checked as every receiving device will check it, then this device
// is made sure of the chat's group, and the payload is encoded, padded and posted. Takes the
// engine lock itself and holds it across the group sync and the post.

#include <optional>
#include <string_view>

#include <boost/asio/awaitable.hpp>

#include "chat-e2e/formats/payload.hpp"
#include "core/base/error.hpp"
#include "core/base/uuid.hpp"
#include "core/e2e/e2e_engine.hpp"
#include "core/e2e/engine_errors.hpp"

namespace zelto::e2e {

// The id of the local copy (see e2e_post_message). "client.wrong_state" while no state is open,
// and without a body for a message not journaled; "e2e.not_allowed" for a body a receiver would
// refuse (a change of a message this device does not hold among them), before any request; the
// group sync's error; "e2e.local" for a body that does not encode or pad; the post's error.
boost::asio::awaitable<core::CoreResult<core::Uuid>> e2e_send_payload(
    E2eEngine& engine, std::optional<chat_e2e::Body> body, core::Uuid chat_id,
    core::Uuid client_msg_id, std::string_view token);

}  // namespace zelto::e2e
