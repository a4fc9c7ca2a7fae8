#pragma once
// Restore at start (at once from the local copy while it is within the offline limit, else
// after the server accepted the token), the reload of the person's own record, and the wrapper
// through which every authorised request of the chat code goes: a session-ending 401 ends the
// session, any other answer of the server stamps the last contact.

#include <boost/asio/awaitable.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/api/api_send.hpp"
#include "core/base/error.hpp"
#include "core/session/account_session.hpp"
#include "core/session/auth_state.hpp"
#include "core/session/session_end.hpp"

namespace zelto::core {

inline constexpr std::int64_t future_contact_tolerance_secs = 86'400;

// A copy is past the limit when it claims a contact more than a day ahead, or when a limit is
// set and it is older than that limit.
bool local_copy_past_limit(std::int64_t checked_at, std::uint64_t max_offline_secs,
                           std::uint64_t now_secs);

boost::asio::awaitable<CoreResult<AuthState>> auth_restore(AccountSession& session);

// Reloads the signed-in person's record. The new record replaces the old one only while the
// same session is still signed in.
boost::asio::awaitable<CoreResult<void>> session_refresh_me(AccountSession& session);

namespace detail {

// The authorised-call rule for a request that got this outcome with `token`.
boost::asio::awaitable<void> authorized_outcome(AccountSession& session, const SecretString& token,
                                                const CoreError* error);
ApiRequest authorized_request(AccountSession& session, std::string_view method,
                              std::string_view path, const SecretString& token,
                              std::optional<std::string> json_body);

}  // namespace detail

// A request with the session's token, its answer read as T (void: dropped).
template <class T>
boost::asio::awaitable<CoreResult<T>> chat_authorized_call(
    AccountSession& session, std::string_view method, std::string_view path,
    std::optional<std::string> json_body = std::nullopt) {
  auto token = co_await session_token(session);
  if (!token) co_return fail(CoreError::wrong_state());
  auto request = detail::authorized_request(session, method, path, *token, std::move(json_body));
  if constexpr (std::is_void_v<T>) {
    auto outcome = co_await api_send_empty(std::move(request));
    co_await detail::authorized_outcome(session, *token, outcome ? nullptr : &outcome.error());
    co_return outcome;
  } else {
    auto outcome = co_await api_send_json<T>(std::move(request));
    co_await detail::authorized_outcome(session, *token, outcome ? nullptr : &outcome.error());
    co_return outcome;
  }
}

}  // namespace zelto::core
