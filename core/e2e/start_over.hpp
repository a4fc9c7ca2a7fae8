#pragma once
// Starting encryption over, for a person who lost the recovery words and has no other device
// with the account key: the key service resets the account's encryption on the person's
// password, and this computer signs out with its local data for the account erased, so the next
// sign-in sets encryption up afresh.

#include <boost/asio/awaitable.hpp>

#include "base/secret.hpp"
#include "core/base/error.hpp"
#include "core/chat/client/core_client.hpp"
#include "core/e2e/engine_port.hpp"
#include "core/session/auth_state.hpp"

namespace zelto::e2e {

// The sign-in state after the sign-out. Nothing is done unless the server took the reset: its
// refusal ("password.current_wrong" and the like), a transport failure or "client.wrong_state"
// without a session is the answer, and a session-ending 401 also ends the session. After the
// reset only the local sign-out's own failure is answered; the password's copies are wiped on
// every road.
boost::asio::awaitable<core::CoreResult<core::AuthState>> e2e_start_over(
    chat::CoreClient& client, EnginePort& e2e, base::SecretString password);

}  // namespace zelto::e2e
