#pragma once
// Deleting the signed-in account on the server, after the person typed the password again;
// this computer then erases everything the account left here.

#include <boost/asio/awaitable.hpp>

#include "base/secret.hpp"
#include "core/base/error.hpp"
#include "core/session/account_session.hpp"
#include "core/session/auth_state.hpp"

namespace zelto::core {

// Only while signed_in with a token ("client.wrong_state" otherwise, nothing sent). Holds the
// session lock across the request and the clean-up. A refusal (a wrong password) changes
// nothing; a session-ending 401 ends the session. Answers signed_out with no reason.
boost::asio::awaitable<CoreResult<AuthState>> delete_account(AccountSession& session,
                                                             base::SecretString password);

}  // namespace zelto::core
