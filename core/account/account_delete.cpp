/*
 * Posts the typed password with the token and, once the server has accepted, clears the account
 * here through the same guard, so no other holder of the session lock finds an account that is
 * gone on the server but still signed in here.
 */
#include "core/account/account_delete.hpp"

#include <utility>

#include "core/account/account_failure.hpp"
#include "core/api/api_send.hpp"
#include "core/json/json_writer.hpp"
#include "core/session/session_end.hpp"

namespace zelto::core {

boost::asio::awaitable<CoreResult<AuthState>> delete_account(AccountSession& session,
                                                             base::SecretString password) {
  auto guard = co_await session_lock(session);
  if (!guard->auth.is<AuthState::SignedIn>() || !guard->token) {
    co_return account_failure<AuthState>(CoreError::wrong_state());
  }
  const base::SecretString token = guard->token->clone();
  json::Writer w;
  w.begin_object();
  w.field("password", password.view());
  w.end_object();
  auto request = api_request_build(session.api(), "POST", "v1/me/delete", token);
  request.json_body(w.take());
  auto deleted = co_await api_send_empty(std::move(request));
  if (!deleted) {
    co_return account_failure<AuthState>(
        session_end_on_auth_error(guard, std::move(deleted).error()));
  }
  // Comes after the accepted request, because a refusal must leave the local data alone. A failed
  // clearing is answered as an error even though the server has already deleted the account.
  auto cleared = session_clear_account(guard, std::nullopt, EndCause::revoked, true);
  if (!cleared) co_return account_failure<AuthState>(std::move(cleared).error());
  co_return guard->auth;
}

}  // namespace zelto::core
