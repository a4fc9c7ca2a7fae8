#pragma once
// Engine work run as one authorised call of the chat layer: the session's token is taken (none:
// "client.wrong_state"), the work runs with it, and its outcome follows the authorised-call
// rule (a session-ending 401 ends the session; any answer of the server stamps the last
// contact). The token's copy is wiped when the call ends.

#include <utility>

#include <boost/asio/awaitable.hpp>

#include "base/secret.hpp"
#include "core/base/error.hpp"
#include "core/session/account_session.hpp"
#include "core/session/authorized_call.hpp"

namespace zelto::e2e {

// `start(const base::SecretString& token)` gives the work's awaitable (of a CoreResult); it is
// called once, before anything is awaited, so it may be a lambda with captures that passes them
// on as the work's arguments.
template <class Start>
auto e2e_authorised(core::AccountSession& session, Start start)
    -> decltype(start(std::declval<const base::SecretString&>())) {
  std::optional<base::SecretString> token = co_await core::session_token(session);
  if (!token) co_return core::fail(core::CoreError::wrong_state());
  auto work = start(*token);
  auto outcome = co_await std::move(work);
  auto noting =
      core::detail::authorized_outcome(session, *token, outcome ? nullptr : &outcome.error());
  co_await std::move(noting);
  co_return outcome;
}

}  // namespace zelto::e2e
