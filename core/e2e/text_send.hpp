#pragma once
// A new text message of the outbox sent into an encrypted chat: its text and reply go as an
// encrypted payload under the entry's client message id, with the session's token under the
// authorised-call rule, and the sent message is read back from the local history as the
// timeline takes it. A message journaled by an earlier try goes out as journaled.

#include <memory>
#include <optional>

#include <boost/asio/awaitable.hpp>

#include "core/base/error.hpp"
#include "core/chat/client/e2e_text.hpp"
#include "core/e2e/e2e_engine.hpp"
#include "core/records/message.hpp"

namespace zelto::e2e {

// Opens the engine when needed (its failure answered); "client.wrong_state" with no account
// signed in; else what e2e_send_payload answers. None: the server took the message but its copy
// does not read back (logged); it was sent and must not go again.
boost::asio::awaitable<core::CoreResult<std::optional<core::Message>>> e2e_send_text(
    std::shared_ptr<E2eEngine> engine, chat::E2eText text);

}  // namespace zelto::e2e
