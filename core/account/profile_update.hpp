#pragma once
// Changes of the signed-in person's own record on the server: name, phone, privacy, last seen
// and language (one PATCH v1/me), the custom status and the username. Each holds the session
// lock from before its request until the answered record is in the auth state, so changes
// reach the server one at a time and every answer is published in that order.

#include <boost/asio/awaitable.hpp>
#include <optional>
#include <string_view>

#include "core/account/profile_change.hpp"
#include "core/base/error.hpp"
#include "core/records/custom_status.hpp"
#include "core/session/account_session.hpp"
#include "core/session/auth_state.hpp"

namespace zelto::core {

// PATCH v1/me with only the given settings. Without a token: "client.wrong_state", nothing
// sent. A session-ending 401 ends the session and answers its error. Answers a copy of the
// new auth state.
boost::asio::awaitable<CoreResult<AuthState>> profile_update(AccountSession& session,
                                                             ProfileChange change);

// Trimmed of Unicode white space at both ends, then sent as they are ("" included).
boost::asio::awaitable<CoreResult<AuthState>> set_display_name(AccountSession& session,
                                                               std::string_view name);
boost::asio::awaitable<CoreResult<AuthState>> set_phone(AccountSession& session,
                                                        std::string_view phone);

// PUT v1/me/status with the status as given, or DELETE v1/me/status without one.
boost::asio::awaitable<CoreResult<AuthState>> set_status(AccountSession& session,
                                                         std::optional<CustomStatus> status);

// PUT v1/me/username with the username trimmed and lower-cased.
boost::asio::awaitable<CoreResult<AuthState>> change_username(AccountSession& session,
                                                              std::string_view username);

}  // namespace zelto::core
