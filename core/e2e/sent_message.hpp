#pragma once
// A message this device sent into an encrypted chat, as the page's timeline takes it once the
// posting stored its copy: the server's shape of an encrypted message (kind `encrypted`, no body
// or content of its own) carrying the client message id of the pending entry it replaces. The
// chat layer fills its content from the local history when it shows it.

#include <boost/asio/awaitable.hpp>

#include "core/base/error.hpp"
#include "core/base/uuid.hpp"
#include "core/e2e/e2e_engine.hpp"
#include "core/records/message.hpp"

namespace zelto::e2e {

// Read from the history of the account the engine opened last; takes no engine lock. Every
// failure (no account open, no such row, a row or body that does not read) is
// "client.protocol" ("sent message not stored").
core::CoreResult<core::Message> e2e_read_sent_message(const E2eEngine& engine,
                                                      const core::Uuid& message_id,
                                                      const core::Uuid& client_msg_id);

}  // namespace zelto::e2e
