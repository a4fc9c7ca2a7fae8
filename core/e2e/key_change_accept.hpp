#pragma once
// The person's acceptance, in a direct chat, of the other person's new account key (they started
// encryption over): the key this device was offered when it found the change is pinned in place
// of the old one, the devices trusted under the old key are forgotten, the person's devices are
// learned again under the new key, and the encrypted sync reads what was held for them.

#include <boost/asio/awaitable.hpp>

#include "core/base/error.hpp"
#include "core/base/uuid.hpp"
#include "core/chat/client/core_client.hpp"

namespace zelto::e2e {

class EnginePort;

// Only the key the person was warned of is pinned: when the directory now lists another one,
// nothing is pinned, that key is kept as the one offered and the answer is "e2e.key_changed"
// again. Without an offered key (none was found in this run) the pinned key itself is the one
// the directory must list, and accepting relearns the same devices. Errors: "e2e.not_found" for
// a chat not in the list or without its other person, "e2e.not_allowed" for any chat but a direct
// one (both before the engine opens); the engine's own when it does not open;
// "client.wrong_state" without a session or an open state; "e2e.own_key_mismatch" when the other
// person is the signed-in one; the directory request's; "e2e.not_ready" when the directory lists
// no account key or no device; "e2e.local" for a key that is not 32 bytes or a failed trust
// transaction; the relearning's (the new key then stays pinned). The sync runs once the lock is
// released, after a success only.
boost::asio::awaitable<core::CoreResult<void>> e2e_accept_key_change(chat::CoreClient& client,
                                                                     EnginePort& e2e,
                                                                     core::Uuid conversation_id);

}  // namespace zelto::e2e
