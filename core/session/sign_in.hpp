#pragma once
// Password sign-in, the one-time-code step that follows it when the account asks for one, and
// the step that turns the server's sign-in answer into the session (also used by sign-up).

#include <boost/asio/awaitable.hpp>
#include <chrono>
#include <string>
#include <string_view>

#include "base/secret.hpp"
#include "core/base/error.hpp"
#include "core/records/login_records.hpp"
#include "core/session/account_session.hpp"
#include "core/session/auth_state.hpp"

namespace zelto::core {

// How long a code step may wait, measured on the monotonic clock from the "mfa_required" answer.
inline constexpr std::chrono::seconds code_step_lifetime{290};

// Trims Unicode white space and lower-cases; "@" anywhere makes it an e-mail address.
std::string login_normalise(std::string_view login);
// Removes every Unicode white space character anywhere in the code.
std::string code_normalise(std::string_view code);

// The caller holds the lock and releases it through the publishing release. On error the
// session state is left as it was.
// A failed write of the item signs the new server session out before the error is answered.
boost::asio::awaitable<CoreResult<AuthState>> session_apply_login(SessionGuard& guard,
                                                                  base::SecretString password,
                                                                  LoginResponse response);

boost::asio::awaitable<CoreResult<AuthState>> auth_sign_in(AccountSession& session,
                                                           std::string_view login,
                                                           base::SecretString password);
boost::asio::awaitable<CoreResult<AuthState>> auth_sign_in_code(AccountSession& session,
                                                                std::string_view code);
boost::asio::awaitable<AuthState> auth_cancel_code(AccountSession& session);

}  // namespace zelto::core
