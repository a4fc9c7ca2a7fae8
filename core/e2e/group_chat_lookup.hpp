#pragma once
// Which chat an MLS group belongs to, as this device bound it.

#include <optional>

#include "chat-e2e/client/e2e_client.hpp"
#include "chat-e2e/crypto/bytes.hpp"
#include "core/base/error.hpp"
#include "core/base/uuid.hpp"

namespace zelto::e2e {

// None for a group bound to no chat and for a bound value that is not a UUID; a database
// failure is "e2e.local" (with its warning). Runs under the engine lock: it uses the client's
// one connection.
core::CoreResult<std::optional<core::Uuid>> e2e_chat_of_group(chat_e2e::E2eClient& client,
                                                              crypto::BytesView group_id);

}  // namespace zelto::e2e
