#pragma once
// The core's one end-to-end engine: the signed-in device's encryption state (the group
// encryption client over the account's "e2e.db") behind the engine lock, and what the engine
// keeps beside it. The lock is two locks taken in one order: an async lock against the other
// tasks of this process, then an exclusive flock on "engine.lock" in the account root against
// other processes; both are held across the server requests of whoever holds them. It is not
// re-entrant: code holding an EngineGuard takes the state by reference and never waits for the
// lock again.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include <boost/asio/awaitable.hpp>

#include "base/secret.hpp"
#include "chat-e2e/client/e2e_client.hpp"
#include "core/api/api_client.hpp"
#include "core/base/uuid.hpp"
#include "core/e2e/engine_file_lock.hpp"
#include "core/e2e/key_directory.hpp"
#include "core/e2e/link_session.hpp"
#include "core/e2e/pending_setup.hpp"
#include "core/e2e/seen_seqs.hpp"
#include "core/e2e/unshown_changes.hpp"
#include "core/runtime/async_mutex.hpp"
#include "core/runtime/clock.hpp"
#include "core/runtime/core_lock.hpp"
#include "core/session/account_session.hpp"
#include "core/session/e2e_holder.hpp"
#include "core/store/local_store.hpp"

namespace zelto::e2e {

// The open state of one account and device, reached only under the engine lock.
struct EngineState {
  chat_e2e::E2eClient client;
  core::Uuid user_id;
  core::Uuid device_id;
  base::SecretBytes account_secret;  // the account's local-store key
  // The client's suite is known: the configuration was read, or this device's identity names
  // it. Until then nothing that fixes a suite (an identity, key packages, a group) is made.
  bool suite_settled = false;
  // Account keys the directory offered in place of a pinned one, by user id text: never stored,
  // kept for the person to accept.
  std::map<std::string, AccountKeyInfo> changed_account_keys;
  // Account key set-up: the one begun here and not finished, if any.
  std::optional<PendingSetup> pending_setup;
};

struct E2eEngineParts {
  std::shared_ptr<const core::ApiClient> api;
  std::shared_ptr<core::AccountSession> session;
  std::filesystem::path account_root;  // one folder per account; "engine.lock" lies in it
  std::shared_ptr<core::Clock> clock;  // the lock's back-off and the inbox hold
  // The local store whose encrypted history the engine writes: the core's own, so the process
  // keeps one connection; none gives the engine a store of its own over the account root.
  std::optional<core::LocalStore> store = std::nullopt;
};

class E2eEngine;

// The held engine lock. Dropping it releases the async lock first, then closes the lock file.
class [[nodiscard]] EngineGuard {
 public:
  EngineGuard(EngineGuard&&) noexcept = default;
  EngineGuard& operator=(EngineGuard&&) = delete;
  EngineGuard(const EngineGuard&) = delete;
  EngineGuard& operator=(const EngineGuard&) = delete;

  // Empty when no engine was opened, or after a sign-out reset.
  std::optional<EngineState>& slot() const;
  EngineState* state() const;
  // False when the lock file could not be made or locked: only this process's tasks are kept
  // out then.
  bool holds_file_lock() const { return file_.held(); }

 private:
  friend boost::asio::awaitable<EngineGuard> e2e_engine_lock(E2eEngine& engine);
  EngineGuard(E2eEngine& engine, EngineFileLock file, core::AsyncMutex::Guard lock)
      : engine_(&engine), lock_(std::move(lock)), file_(std::move(file)) {}

  E2eEngine* engine_;
  // Declared after the async lock, so the file is let go first: the next task of this process,
  // handed the async lock at once, never finds the file still held by this one.
  core::AsyncMutex::Guard lock_;
  EngineFileLock file_;
};

// The account whose state was opened last: read by the chat-level readers of the local history.
struct OpenAccountKey {
  core::Uuid user;
  base::SecretBytes key;
};

class E2eEngine final : public core::E2eHolder {
 public:
  // Installs itself into the session as the holder the account clean-up resets.
  static std::shared_ptr<E2eEngine> create(E2eEngineParts parts);
  E2eEngine(const E2eEngine&) = delete;
  E2eEngine& operator=(const E2eEngine&) = delete;

  const core::ApiClient& api() const { return *parts_.api; }
  core::AccountSession& session() const { return *parts_.session; }
  const std::filesystem::path& account_root() const { return parts_.account_root; }
  core::Clock& clock() const { return *parts_.clock; }
  const std::shared_ptr<core::Clock>& clock_ptr() const { return parts_.clock; }
  // A handle of the store that holds the account's local encrypted history.
  core::LocalStore local_store() const { return store_; }

  // The sign-out step; see e2e_holder_forget.
  void forget() override;

  // Set by a sign-out that found the lock held; the next locker drops the state.
  std::atomic<bool> reset_requested{false};
  // Set from the key service's configuration, never cleared.
  std::atomic<bool> config_read{false};
  std::atomic<bool> encrypt_all{false};
  // Set by every read of the configuration (the opening's, the status check's), never cleared.
  std::atomic<bool> config_checked{false};

  core::CoreLock<std::optional<OpenAccountKey>> open_account;
  core::CoreLock<SeenSeqs> seen_seqs;
  // While another device moves its history here, the inbox is not read before this instant: the
  // hold of device linking.
  core::CoreLock<std::optional<core::Clock::steady_time>> inbox_hold_until;
  // Device linking: this device's link as the new device, and as the old one.
  LinkSlot<NewLinkSession> new_link;
  LinkSlot<OldLinkSession> old_link;
  // Written by the steps at their end, read by the page's progress ask at once.
  core::CoreLock<LinkProgress> link_progress;
  // Posted or read outside a sync pass; the next pass shows it.
  core::CoreLock<UnshownChanges> unshown;
  // The chats known here as encrypted (see encrypted_chats.hpp).
  core::CoreLock<std::set<core::Uuid>> encrypted_chats;

 private:
  friend class EngineGuard;
  friend boost::asio::awaitable<EngineGuard> e2e_engine_lock(E2eEngine& engine);
  friend void e2e_holder_forget(E2eEngine& engine);
  explicit E2eEngine(E2eEngineParts parts);

  E2eEngineParts parts_;
  core::LocalStore store_;
  core::AsyncMutex lock_;
  std::optional<EngineState> slot_;
};

// Waits for the async lock, then for the flock, retrying a busy file after 10 ms, doubling to at
// most 200 ms, for as long as another process holds it; the waits are sleeps on the engine's
// clock, so a cancelled caller stops waiting (and holds nothing). A file that cannot be made or
// locked for another reason gives a guard without it, after the warning "could not take the
// engine's file lock". A reset asked for by a sign-out drops the state before the guard is
// answered. Never fails otherwise.
boost::asio::awaitable<EngineGuard> e2e_engine_lock(E2eEngine& engine);

// The history move's counts, as the start commands and the steps leave them.
void link_progress_set(E2eEngine& engine, std::uint64_t done, std::uint64_t total);
// On: the inbox pass keeps away for the hold's length from now. Off: it reads the inbox again.
void link_hold_set(E2eEngine& engine, bool on);

// The account clean-up's step: wipes `open_account`, empties `SeenSeqs` and the inbox hold,
// forgets device linking's sessions, and drops the open state when the engine lock is free at
// this moment, else asks the next locker to. Never waits and never fails.
void e2e_holder_forget(E2eEngine& engine);

}  // namespace zelto::e2e
