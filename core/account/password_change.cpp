/*
 * Chooses the current password, posts it with the new one, then reads the person's record again
 * and derives the next auth state from it. One guard spans both requests, so other holders of the
 * lock never see the state between them. A refused change leaves the kept password in place for
 * another try.
 */
#include "core/account/password_change.hpp"

#include <utility>

#include "core/account/account_failure.hpp"
#include "core/api/api_send.hpp"
#include "core/json/json_writer.hpp"
#include "core/session/session_end.hpp"

namespace zelto::core {

boost::asio::awaitable<CoreResult<AuthState>> auth_change_password(
    AccountSession& session, std::optional<base::SecretString> current,
    base::SecretString new_password) {
  auto guard = co_await session_lock(session);
  if (!guard->token) co_return account_failure<AuthState>(CoreError::wrong_state());
  const base::SecretString token = guard->token->clone();
  std::optional<base::SecretString> chosen;
  // A password given by the caller wins over the kept one.
  if (current) {
    chosen = current->clone();
  } else if (guard->kept_password) {
    chosen = guard->kept_password->clone();
  } else {
    co_return account_failure<AuthState>(CoreError::wrong_state());
  }

  json::Writer w;
  w.begin_object();
  w.field("current_password", chosen->view());
  w.field("new_password", new_password.view());
  w.end_object();
  auto request = api_request_build(session.api(), "POST", "v1/auth/password", token);
  request.json_body(w.take());
  auto changed = co_await api_send_empty(std::move(request));
  if (!changed) {
    co_return account_failure<AuthState>(
        session_end_on_auth_error(guard, std::move(changed).error()));
  }
  // It is the old password from here on, so it goes even if the read below fails.
  guard->kept_password.reset();

  auto me = co_await api_me_get(session.api(), token.view());
  if (!me) {
    // Without the kept password a forced change that still asks for none could never be
    // completed; from now on it asks for the current password.
    if (auto* forced = std::get_if<AuthState::MustChangePassword>(&guard->auth.value)) {
      // Set before the call below, which may end the session and replace the state this pointer
      // looks into.
      forced->needs_current = true;
    }
    co_return account_failure<AuthState>(session_end_on_auth_error(guard, std::move(me).error()));
  }
  Me fresh = std::move(me).value();
  if (fresh.must_change_password) {
    // The kept password is gone by now, so another forced change has to ask for the current one.
    guard->auth = AuthState::must_change_password(std::move(fresh), true);
  } else {
    guard->auth = AuthState::signed_in(std::move(fresh));
  }
  co_return guard->auth;
}

}  // namespace zelto::core
