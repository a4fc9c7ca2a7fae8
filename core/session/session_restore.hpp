#pragma once
// Restore at start (at once from the local copy while it is within the offline limit, else
// after the server accepted the token), and the reload of the person's own record.

#include <boost/asio/awaitable.hpp>
#include <cstdint>
#include <optional>
#include <string>

#include "core/base/error.hpp"
#include "core/session/account_session.hpp"
#include "core/session/auth_state.hpp"

namespace zelto::core {

inline constexpr std::int64_t future_contact_tolerance_secs = 86'400;

// A copy is past the limit when it claims a contact more than a day ahead, or when a limit is
// set and it is older than that limit.
bool local_copy_past_limit(std::int64_t checked_at, std::uint64_t max_offline_secs,
                           std::uint64_t now_secs);

boost::asio::awaitable<CoreResult<AuthState>> auth_restore(AccountSession& session);

// The restore run as the program starts, so that the stored session and the local copy are read
// while the page loads: the page's first restore then answers with the state it left, or its
// failure. It does nothing once the page has asked.
boost::asio::awaitable<void> auth_restore_early(AccountSession& session);

// Reloads the signed-in person's record. The new record replaces the old one only while the
// same session is still signed in.
boost::asio::awaitable<CoreResult<void>> session_refresh_me(AccountSession& session);

}  // namespace zelto::core
