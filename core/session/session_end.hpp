#pragma once
// The end of a session: the server ending it (a 401 that revokes or no longer accepts the
// token), the person signing out, and the one clean-up behind both, which keeps the account's
// encrypted history for a later sign-in on this device or erases everything it left here.

#include <boost/asio/awaitable.hpp>
#include <optional>
#include <string_view>

#include "core/base/error.hpp"
#include "core/session/account_session.hpp"
#include "core/session/auth_state.hpp"

namespace zelto::core {

enum class EndCause : std::uint8_t { unauthenticated, revoked, requested };

// The caller holds the session lock and releases it through the publishing release. The state
// is reset to signed_out with `reason` in every case; the error is the final write or delete of
// the item ("client.storage"), or the failed read of the item, in which case the item is left
// as it was rather than losing the other kept accounts' keys.
CoreResult<void> session_clear_account(SessionGuard& guard, std::optional<SignOutReason> reason,
                                       EndCause cause, bool erase);

// Ends the session when `token` is still the current one; a late 401 of an older token changes
// nothing. Failures are logged.
boost::asio::awaitable<void> session_end(AccountSession& session, std::string_view token,
                                         bool revoked);

// True for a 401 whose code ends the session; `revoked` tells which of the two codes it was.
bool session_ending_error(const CoreError& error, bool& revoked);

// For the operations that hold the lock across their request: a session-ending 401 clears the
// account at once (reason session_ended; the history erased when the session was revoked). The
// answer is `error`, or the clean-up's own error when that failed.
CoreError session_end_on_auth_error(SessionGuard& guard, CoreError error);

// Sign-out from the page: the server session is ended (best effort), then the clean-up runs.
boost::asio::awaitable<CoreResult<AuthState>> session_sign_out(AccountSession& session, bool erase);

}  // namespace zelto::core
