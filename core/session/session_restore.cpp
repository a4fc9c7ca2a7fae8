/*
 * Rebuilds the session from the keychain item, either at once from the local copy or by asking the
 * server whom the token belongs to. auth_restore_early and auth_restore share restore_locked under
 * the session lock and coordinate through restore_asked and early_restore: the early run gives way
 * once the page has asked, and the result it leaves is consumed once. A session opened from the
 * local copy is marked unconfirmed, which is what session_confirm_me later acts on.
 * session_refresh_me stands apart and reloads the record of a running session.
 */
#include "core/session/session_restore.hpp"
#include "core/session/authorized_call.hpp"
#include "core/session/session_end.hpp"

#include <algorithm>
#include <chrono>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "core/base/log.hpp"

namespace zelto::core {

namespace {

base::SecretBytes fresh_key(base::RandomSource& random) {
  base::SecretBytes key(local_store_key_bytes);
  random.fill(std::span<std::uint8_t>(key.data(), key.size()));
  return key;
}

// A restore that finds nobody signed in leaves nothing of an earlier session behind: no token
// that a later request could still use, no code step that could still complete.
void forget_session(SessionState& state) {
  state.token.reset();
  state.account.reset();
  state.local_copy.reset();
  state.local_copy_head = false;
  state.pending_code.reset();
  state.kept_password.reset();
  state.unconfirmed = false;
  state.auth = AuthState::signed_out();
}

bool same_secret(const std::optional<base::SecretString>& held, const base::SecretString& other) {
  return held && held->view() == other.view();
}

}  // namespace

// Worked numbers with now at 1,000,000: a contact at 1,086,400 lies exactly 86,400 ahead and
// passes, while 1,086,401 is past. With a limit of 3,600, a contact at 996,400 passes and 996,399
// is past. A limit of 0 turns off the age check but not the check for future times.
bool local_copy_past_limit(std::int64_t checked_at, std::uint64_t max_offline_secs,
                           std::uint64_t now_secs) {
  constexpr auto max = std::numeric_limits<std::int64_t>::max();
  // Capped before the cast, so a huge clock value cannot turn negative.
  const std::int64_t now =
      now_secs > static_cast<std::uint64_t>(max) ? max : static_cast<std::int64_t>(now_secs);
  if (checked_at > now) return checked_at - now > future_contact_tolerance_secs;
  if (max_offline_secs == 0) return false;
  // Exact in unsigned arithmetic, as the difference of two signed 64-bit values fits 64 bits.
  const std::uint64_t age =
      static_cast<std::uint64_t>(now) - static_cast<std::uint64_t>(checked_at);
  return std::min<std::uint64_t>(age, static_cast<std::uint64_t>(max)) > max_offline_secs;
}

namespace {

// The caller's guard holds the lock throughout, including the wait for the server, so no other
// operation that takes the lock sees a half-restored session.
boost::asio::awaitable<CoreResult<AuthState>> restore_locked(AccountSession& session,
                                                             SessionGuard& guard) {
  AccountFiles* store = session.store();

  auto read = session.keychain().read();
  if (!read) co_return fail(std::move(read).error());
  if (!*read) {
    forget_session(guard.state());
    co_return guard->auth;
  }
  SessionItem item = std::move(**read);
  read = std::optional<SessionItem>();

  // A token already in memory means a session is open, so the local copy is not read again and the
  // server is asked. The kept accounts are checked before the item's token is looked at, so the
  // limit applies to them even when nobody is signed in.
  const bool fresh_start = !guard->token.has_value();
  if (fresh_start && store) {
    for (const auto& kept : item.kept) {
      // Its head carries the times the limit is read from.
      auto copy = store->load_local_copy_first(kept.user, kept.key);
      // An unreadable copy gives no times to judge by, so those files stay.
      if (!copy) continue;
      if (local_copy_past_limit(copy->copy.checked_at, copy->copy.max_offline_secs,
                                session.now_secs())) {
        log::info("session", "past the offline limit; deleting a signed-out account's local files");
        store->delete_account_dir(kept.user);
      }
    }
  }

  if (item.token.empty()) {
    forget_session(guard.state());
    co_return guard->auth;
  }

  if (fresh_start && store && item.key && item.user) {
    const auto reading = session.clock().steady_now();
    auto first = store->load_local_copy_first(*item.user, *item.key);
    if (first) {
      Snapshot& copy = first->copy;
      // What the start benchmark sets beside the time the list takes to reach the screen.
      const std::chrono::duration<double, std::milli> took = session.clock().steady_now() - reading;
      log::debug(
          "session", "read the local copy",
          {{"chats", copy.conversations.size()}, {"head", first->head}, {"ms", took.count()}});
      session.max_offline_secs.store(copy.max_offline_secs);
      // Past the limit, or with a password change due, control falls through to the server
      // request; item.token and item.key are still intact there, as they are moved only in the
      // branch that returns.
      if (local_copy_past_limit(copy.checked_at, copy.max_offline_secs, session.now_secs())) {
        log::info("session", "past the offline limit; deleting this account's local files");
        store->delete_account_dir(*item.user);
      } else if (!copy.me.must_change_password) {
        session.last_contact.store(
            static_cast<std::uint64_t>(std::max<std::int64_t>(copy.checked_at, 0)));
        guard->token = std::move(item.token);
        guard->account = OpenAccount{*item.user, std::move(*item.key)};
        guard->unconfirmed = true;
        guard->auth = AuthState::signed_in(copy.me);
        guard->local_copy = std::move(copy);
        guard->local_copy_head = first->head;
        co_return guard->auth;
      }
    }
  }

  auto me = co_await api_me_get(session.api(), item.token.view());
  if (!me) {
    bool revoked = false;
    if (!session_ending_error(me.error(), revoked)) co_return fail(std::move(me).error());
    // The clean-up touches files only for the open account, so the item's account is opened here
    // first; otherwise its files and key would be passed over.
    if (item.user && item.key) guard->account = OpenAccount{*item.user, std::move(*item.key)};
    auto cleared =
        session_clear_account(guard, SignOutReason::session_ended,
                              revoked ? EndCause::revoked : EndCause::unauthenticated, false);
    if (!cleared) co_return fail(std::move(cleared).error());
    // The session's end is an answer here, not a failure: the caller gets the signed_out state.
    co_return guard->auth;
  }

  const Uuid user = me->id;
  base::SecretBytes key = item.key ? std::move(*item.key) : fresh_key(session.random());
  // Moving the value out leaves the optional engaged, so item.key still tells whether the item
  // held a key. The item is rewritten when it lacks a key or names another user or none; a failed
  // write is only logged and the restore goes on.
  if (!(item.key && item.user == user)) {
    std::erase_if(item.kept, [&](const KeptAccount& entry) { return entry.user == user; });
    SessionItem next{item.token.clone(), key.clone(), user, std::move(item.kept)};
    auto written = session.keychain().write(next);
    if (!written) {
      log::info("session", "could not update the keychain item",
                {{"code", std::string(err_code(written.error()))}});
    }
  }

  // A copy loaded for another account must never be shown in this one.
  if (!guard->account || guard->account->user != user) {
    guard->local_copy.reset();
    guard->local_copy_head = false;
  }
  guard->account = OpenAccount{user, std::move(key)};
  guard->token = std::move(item.token);
  guard->unconfirmed = false;
  session.last_contact.store(session.now_secs());
  if (me->must_change_password) {
    guard->auth = AuthState::must_change_password(std::move(me).value(), true);
  } else {
    guard->auth = AuthState::signed_in(std::move(me).value());
  }
  co_return guard->auth;
}

}  // namespace

boost::asio::awaitable<CoreResult<AuthState>> auth_restore(AccountSession& session) {
  auto guard = co_await session_lock(session);
  guard->restore_asked = true;
  // The exchange empties the early result, so a later restore runs in full. An early success
  // answers with the auth state as it is now, an early failure with its error.
  if (std::optional<CoreResult<void>> early = std::exchange(guard->early_restore, std::nullopt)) {
    if (!*early) co_return fail(std::move(*early).error());
    co_return guard->auth;
  }
  co_return co_await restore_locked(session, guard);
}

boost::asio::awaitable<void> auth_restore_early(AccountSession& session) {
  auto guard = co_await session_lock(session);
  if (guard->restore_asked) co_return;
  guard->restore_asked = true;
  auto restored = co_await restore_locked(session, guard);
  guard->early_restore =
      restored ? CoreResult<void>{} : CoreResult<void>(fail(std::move(restored).error()));
}

boost::asio::awaitable<CoreResult<void>> session_refresh_me(AccountSession& session) {
  auto token = co_await session_token(session);
  if (!token) co_return fail(CoreError::wrong_state());
  auto me = co_await api_me_get(session.api(), token->view());
  co_await detail::authorized_outcome(session, *token, me ? nullptr : &me.error());
  if (!me) co_return fail(std::move(me).error());

  auto guard = co_await session_lock(session);
  // Only the session that asked takes the answer: never a signed-out state, and never an
  // account that signed in meanwhile.
  if (guard->auth.is<AuthState::SignedIn>() && same_secret(guard->token, *token)) {
    guard->auth = AuthState::signed_in(std::move(me).value());
  }
  co_return CoreResult<void>{};
}

}  // namespace zelto::core
