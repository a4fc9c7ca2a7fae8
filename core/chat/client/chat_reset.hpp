#pragma once
// What happens whenever nobody is signed in (a sign-out, a session the server ended, the step
// between two accounts, a pending second factor, and once at start-up): nothing the previous
// account left may reach the next one.

#include <boost/asio/awaitable.hpp>

#include "core/chat/client/core_client.hpp"

namespace zelto::chat {

// Stops the uploads, upload tasks and downloads still running, empties the chat state, the
// in-memory file bytes and the typing slot, removes the previous account's cached files unless
// that account is signed in or kept on this computer, sweeps the cache folders nobody owns when
// no stored session is about to be restored, and tells the page that nobody is online. Never
// fails: what cannot be removed stays for a later sweep. Running it twice changes nothing more
// than sending a second empty `online`.
boost::asio::awaitable<void> chat_reset_after_sign_out(CoreClient& client);

}  // namespace zelto::chat
