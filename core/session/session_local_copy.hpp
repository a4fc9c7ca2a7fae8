#pragma once
// Hands the account's local copy to the store's writer. The chat code builds the copy and asks
// for the write on exit and after deletions; only a copy of the person the session is signed in
// as is written, and a clean-up of the account after the request turns the write into nothing,
// so a sign-out never finds its erased files written again.

#include <boost/asio/awaitable.hpp>

#include "core/session/account_session.hpp"
#include "core/store/local_copy.hpp"

namespace zelto::core {

// Completes when the write has ended. `checked_at` and `max_offline_secs` are replaced by the
// session's values. Holds the session lock only for its checks, never while the writer runs on
// the blocking pool; failures are logged, never answered.
boost::asio::awaitable<void> session_write_local_copy(AccountSession& session, Snapshot copy);

}  // namespace zelto::core
