/*
 * Checks a locally restored session against the server in three steps: the token is cloned under
 * the session lock, the request runs with the lock released so other operations are not held up,
 * and the lock is taken again to apply the answer. Since the session can change during the
 * request, the token is compared before any state is touched.
 */
#include "core/session/session_confirm_me.hpp"

#include <optional>
#include <utility>

#include "core/api/api_send.hpp"
#include "core/session/session_end.hpp"

namespace zelto::core {

namespace {

// Built outside the coroutine: g++ 12 warns falsely about an error moved into its frame.
CoreResult<void> confirm_failure(CoreError error) { return fail(std::move(error)); }

}  // namespace

boost::asio::awaitable<CoreResult<void>> session_confirm_me(AccountSession& session) {
  std::optional<base::SecretString> token;
  {
    auto guard = co_await session_lock(session);
    if (!guard->unconfirmed || !guard->token) co_return CoreResult<void>{};
    token = guard->token->clone();
  }

  auto me = co_await api_me_get(session.api(), token->view());

  auto guard = co_await session_lock(session);
  if (!guard->token || guard->token->view() != token->view()) co_return CoreResult<void>{};
  if (me) {
    // A state other than SignedIn is left as it is, though the mark is still cleared and the
    // contact stamped.
    if (guard->auth.is<AuthState::SignedIn>()) {
      guard->auth = AuthState::signed_in(std::move(me).value());
    }
    guard->unconfirmed = false;
    session.last_contact.store(session.now_secs());
    co_return CoreResult<void>{};
  }
  CoreError error = std::move(me).error();
  bool revoked = false;
  if (session_ending_error(error, revoked)) {
    auto cleared =
        session_clear_account(guard, SignOutReason::session_ended,
                              revoked ? EndCause::revoked : EndCause::unauthenticated, false);
    if (!cleared) co_return confirm_failure(std::move(cleared).error());
  }
  co_return confirm_failure(std::move(error));
}

}  // namespace zelto::core
