/*
 * Guards the session state with an async lock whose guard does follow-up work on release: it
 * copies the open account into a mirror with its own mutex, publishes a changed auth state, then
 * frees the lock. The readers at the end take that lock and return copies, so no result points
 * into the guarded state.
 */
#include "core/session/account_session.hpp"

#include <chrono>

#include "core/runtime/runtime.hpp"

namespace zelto::core {

SessionGuard::~SessionGuard() {
  // A moved-from guard has an empty lock_, so only the guard that still holds the lock mirrors and
  // publishes.
  if (!lock_) return;
  {
    const std::optional<OpenAccount>& account = session_->state_.account;
    const std::lock_guard mirror(session_->open_account_mutex_);
    if (account) {
      session_->open_account_ = OpenAccount{account->user, account->key.clone()};
    } else {
      session_->open_account_.reset();
    }
  }
  // Published while the lock is still held, so a later holder cannot change auth or publish ahead
  // of this value.
  session_publish_me(session_->state_, *session_);
  lock_.reset();
}

SessionState& SessionGuard::state() const { return session_->state_; }

// executor_ is declared before lock_, so it is copied before the parameter is moved from; swapping
// the members would break that.
AccountSession::AccountSession(boost::asio::any_io_executor executor, AccountSessionParts parts)
    : executor_(executor), parts_(std::move(parts)), lock_(std::move(executor)) {}

void AccountSession::set_e2e_holder(std::weak_ptr<E2eHolder> holder) {
  std::lock_guard lock(e2e_holder_mutex_);
  e2e_holder_ = std::move(holder);
}

std::shared_ptr<E2eHolder> AccountSession::e2e_holder() const {
  std::lock_guard lock(e2e_holder_mutex_);
  return e2e_holder_.lock();
}

BlockingRunner runtime_blocking_runner(Runtime& runtime) {
  return [&runtime](std::function<void()> job) { return runtime.run_blocking(std::move(job)); };
}

boost::asio::awaitable<void> AccountSession::run_blocking(std::function<void()> job) const {
  if (!parts_.run_blocking) {
    job();
    co_return;
  }
  auto waiting = parts_.run_blocking(std::move(job));
  co_await std::move(waiting);
}

std::uint64_t AccountSession::now_secs() const {
  const auto since = parts_.clock->now().time_since_epoch();
  // A negative count would wrap to a huge unsigned number. After the epoch the cast truncates:
  // 1,999 ms gives 1.
  if (since.count() < 0) return 0;
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::seconds>(since).count());
}

boost::asio::awaitable<SessionGuard> session_lock(AccountSession& session) {
  auto lock = co_await session.lock_.lock();
  co_return SessionGuard(&session, std::move(lock));
}

// The guard comes in by value, so its destructor does the work; the caller's moved-from guard no
// longer protects state().
void session_unlock_and_publish(SessionGuard guard) { (void)guard; }

void session_publish_me(const SessionState& state, AccountSession& session) {
  // Compared before copying, so a release that changed nothing wakes no watcher. Callers hold
  // the session lock, so nobody publishes in between.
  if (*session.auth_channel_.borrow() == state.auth) return;
  session.auth_channel_.set(state.auth);
}

// Can lag behind the session state: an account set under a held session lock appears here once
// that guard is destroyed.
std::optional<OpenAccount> AccountSession::open_account_now() const {
  const std::lock_guard lock(open_account_mutex_);
  if (!open_account_) return std::nullopt;
  return OpenAccount{open_account_->user, open_account_->key.clone()};
}

boost::asio::awaitable<std::optional<base::SecretString>> session_token(AccountSession& session) {
  auto guard = co_await session_lock(session);
  std::optional<base::SecretString> copy;
  if (guard->auth.is<AuthState::SignedIn>() && guard->token) copy = guard->token->clone();
  co_return copy;
}

boost::asio::awaitable<std::optional<Me>> session_current_me(AccountSession& session) {
  auto guard = co_await session_lock(session);
  std::optional<Me> me;
  if (const Me* current = guard->auth.me()) me = *current;
  co_return me;
}

boost::asio::awaitable<std::optional<OpenAccount>> session_open_account(AccountSession& session) {
  auto guard = co_await session_lock(session);
  std::optional<OpenAccount> copy;
  if (guard->account) copy = OpenAccount{guard->account->user, guard->account->key.clone()};
  co_return copy;
}

boost::asio::awaitable<AuthState> session_auth_state(AccountSession& session) {
  auto guard = co_await session_lock(session);
  AuthState copy = guard->auth;
  co_return copy;
}

}  // namespace zelto::core
