#pragma once
// The process's one session: who is signed in, the token every authorised request carries, the
// open account's store key, and the channel on which each change of the auth state is
// published. Everything in SessionState is reached only through the session lock, which the
// operations that change the session hold across their server requests.

#include <atomic>
#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "base/random.hpp"
#include "base/secret.hpp"
#include "core/api/api_client.hpp"
#include "core/base/uuid.hpp"
#include "core/runtime/async_mutex.hpp"
#include "core/runtime/clock.hpp"
#include "core/runtime/watch.hpp"
#include "core/session/auth_state.hpp"
#include "core/session/device.hpp"
#include "core/session/e2e_holder.hpp"
#include "core/session/session_keychain.hpp"
#include "core/store/account_files.hpp"

namespace zelto::core {

class Runtime;

inline constexpr std::uint64_t default_max_offline_secs = 604'800;

// The waiting one-time-code step of a sign-in.
struct PendingCode {
  base::SecretString mfa_token;
  base::SecretString password;
  Clock::steady_time started;
};

struct OpenAccount {
  Uuid user;
  base::SecretBytes key;
};

struct SessionState {
  std::optional<base::SecretString> token;
  // Loaded by an offline restore; the chat code takes it once.
  std::optional<Snapshot> local_copy;
  // The copy above is its head: the chat code reads the whole copy after showing it.
  bool local_copy_head = false;
  std::optional<PendingCode> pending_code;
  std::optional<base::SecretString> kept_password;
  AuthState auth;
  std::optional<OpenAccount> account;
  bool unconfirmed = false;
  // The restore started with the program, while the page is still loading: kept until the
  // page's first restore takes it, a failure as it came. Once the page has asked, the early one
  // no longer runs.
  std::optional<CoreResult<void>> early_restore;
  bool restore_asked = false;
};

// Runs a blocking job on the blocking pool and resumes the awaiting task once it has ended; an
// exception of the job comes back at the co_await.
using BlockingRunner = std::function<boost::asio::awaitable<void>(std::function<void()> job)>;

// The runner over `runtime`'s blocking pool; the runtime outlives the session.
BlockingRunner runtime_blocking_runner(Runtime& runtime);

// What the session is built from at start-up.
struct AccountSessionParts {
  std::shared_ptr<const ApiClient> api;
  std::shared_ptr<SessionKeychain> keychain;
  DeviceContext device;
  std::shared_ptr<AccountFiles> store;  // none: no local data is loaded or deleted
  std::shared_ptr<Clock> clock;
  std::shared_ptr<base::RandomSource> random;
  BlockingRunner run_blocking;  // none: blocking jobs run on the awaiting thread
};

class AccountSession;

// Holding the session lock. Releasing it (destruction included, so a dropped task cannot skip
// it) first publishes the auth state when it changed.
class [[nodiscard]] SessionGuard {
 public:
  SessionGuard(SessionGuard&& other) noexcept
      : session_(other.session_), lock_(std::exchange(other.lock_, std::nullopt)) {}
  SessionGuard& operator=(SessionGuard&&) = delete;
  SessionGuard(const SessionGuard&) = delete;
  SessionGuard& operator=(const SessionGuard&) = delete;
  ~SessionGuard();

  SessionState& state() const;
  SessionState* operator->() const { return &state(); }
  AccountSession& session() const { return *session_; }

 private:
  friend boost::asio::awaitable<SessionGuard> session_lock(AccountSession& session);
  SessionGuard(AccountSession* session, AsyncMutex::Guard lock)
      : session_(session), lock_(std::move(lock)) {}

  AccountSession* session_;
  std::optional<AsyncMutex::Guard> lock_;
};

class AccountSession {
 public:
  AccountSession(boost::asio::any_io_executor executor, AccountSessionParts parts);
  AccountSession(const AccountSession&) = delete;
  AccountSession& operator=(const AccountSession&) = delete;

  // The executor the session was made on; the core's own async locks live on it too.
  const boost::asio::any_io_executor& executor() const { return executor_; }
  const ApiClient& api() const { return *parts_.api; }
  SessionKeychain& keychain() const { return *parts_.keychain; }
  const DeviceContext& device() const { return parts_.device; }
  AccountFiles* store() const { return parts_.store.get(); }
  Clock& clock() const { return *parts_.clock; }
  base::RandomSource& random() const { return *parts_.random; }
  // Runs `job` on the blocking pool without holding an io thread while it runs.
  boost::asio::awaitable<void> run_blocking(std::function<void()> job) const;

  // Watchers subscribe here; the value equals the state's `auth` whenever the lock is free.
  const Watch<AuthState>& auth_channel() const { return auth_channel_; }

  std::atomic<std::uint64_t> last_contact{0};
  std::atomic<std::uint64_t> max_offline_secs{default_max_offline_secs};

  // Raised by every account clean-up; the local-copy writer writes only while it is unchanged.
  std::mutex clear_mutex;
  std::uint64_t clear_count = 0;

  // Seconds since the Unix epoch on the session's clock; 0 before the epoch.
  std::uint64_t now_secs() const;

  // The end-to-end engine that the account clean-up resets; none until one is set. Held weakly:
  // the engine itself holds the session.
  void set_e2e_holder(std::weak_ptr<E2eHolder> holder);
  std::shared_ptr<E2eHolder> e2e_holder() const;

  // A copy of the open account as the session lock was last released with it, for the readers of
  // the stored history that may not await the lock (the fill of messages, which runs under the
  // core lock). None while no account is open.
  std::optional<OpenAccount> open_account_now() const;

 private:
  friend class SessionGuard;
  friend boost::asio::awaitable<SessionGuard> session_lock(AccountSession& session);
  friend void session_publish_me(const SessionState& state, AccountSession& session);

  boost::asio::any_io_executor executor_;
  AccountSessionParts parts_;
  AsyncMutex lock_;
  SessionState state_;
  Watch<AuthState> auth_channel_{AuthState::signed_out()};
  mutable std::mutex open_account_mutex_;
  std::optional<OpenAccount> open_account_;
  mutable std::mutex e2e_holder_mutex_;
  std::weak_ptr<E2eHolder> e2e_holder_;
};

boost::asio::awaitable<SessionGuard> session_lock(AccountSession& session);
// Publishes, then releases the lock.
void session_unlock_and_publish(SessionGuard guard);
// Publishes `state.auth` when it differs from the channel's value; the caller holds the lock.
void session_publish_me(const SessionState& state, AccountSession& session);

// A copy of the token while signed_in (none in every other state, must_change_password too).
boost::asio::awaitable<std::optional<base::SecretString>> session_token(AccountSession& session);
boost::asio::awaitable<std::optional<Me>> session_current_me(AccountSession& session);
// A copy of the open account's user and store key; none while no account is open.
boost::asio::awaitable<std::optional<OpenAccount>> session_open_account(AccountSession& session);
boost::asio::awaitable<AuthState> session_auth_state(AccountSession& session);

}  // namespace zelto::core
