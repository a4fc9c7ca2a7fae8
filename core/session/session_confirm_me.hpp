#pragma once
// Confirming with the server the person's record that an offline restore took from the local
// copy, before the live connection starts.

#include <boost/asio/awaitable.hpp>

#include "core/base/error.hpp"
#include "core/session/account_session.hpp"

namespace zelto::core {

// Only while the session's record is unconfirmed: GET v1/me with the session's token. An answer
// for a token that is no longer the session's is dropped. A confirmed record replaces the one
// signed in, clears the mark and stamps the last contact. A session-ending 401 signs the account
// out at once (the history erased only when the session was revoked) and comes back as the
// error; every other failure comes back unchanged and changes nothing.
boost::asio::awaitable<CoreResult<void>> session_confirm_me(AccountSession& session);

}  // namespace zelto::core
