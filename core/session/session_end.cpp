/*
 * Turns the end of a session into one order of steps: read the keychain item, decide whether the
 * account's encrypted history stays or goes, write its key or delete its files, then reset the
 * state in memory. session_end and session_sign_out take the session lock and pass their guard to
 * session_clear_account, which carries the rules; session_end_on_auth_error does so for a caller
 * that already holds the lock. History is worth keeping only with its key in the item, so a key
 * whose write fails takes its history with it.
 */
#include "core/session/session_end.hpp"

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "core/api/api_send.hpp"
#include "core/base/error_codes.hpp"
#include "core/base/log.hpp"
#include "core/net/api_error.hpp"
#include "core/session/device.hpp"

namespace zelto::core {

namespace {

namespace fs = std::filesystem;

// Leaves token, key and user empty, which a restore reads as nobody signed in. The keys are
// cloned, so the caller's list stays usable after a failed write.
SessionItem signed_out_item(std::vector<KeptAccount>& kept) {
  SessionItem item;
  for (const auto& entry : kept) item.kept.push_back({entry.user, entry.key.clone()});
  return item;
}

// Matches by prefix, so a name like state.db-wal stays together with state.db.
bool kept_name(const std::string& name) {
  return name.starts_with("e2e.db") || name.starts_with("state.db");
}

// Removes everything but the databases. Entries are removed as they are, so a symbolic link
// goes as a link and nothing outside the folder is reached.
void empty_account_folder(const fs::path& dir) {
  std::error_code ec;
  const auto status = fs::symlink_status(dir, ec);
  if (ec || status.type() == fs::file_type::not_found) return;
  if (status.type() != fs::file_type::directory) {
    log::warn("session", "could not delete this account's local files",
              {{"error", "the account folder is not a folder"}});
    return;
  }
  fs::directory_iterator entries(dir, ec);
  if (ec) {
    log::warn("session", "could not delete this account's local files", {{"error", ec.message()}});
    return;
  }
  // The paths are gathered before anything is removed, because changing a folder during iteration
  // leaves it unspecified what the iterator still reports.
  std::vector<fs::path> doomed;
  for (const auto& entry : entries) {
    if (!kept_name(entry.path().filename().string())) doomed.push_back(entry.path());
  }
  for (const auto& path : doomed) {
    std::error_code removal;
    const auto type = fs::symlink_status(path, removal).type();
    if (type == fs::file_type::directory) {
      fs::remove_all(path, removal);
    } else {
      fs::remove(path, removal);
    }
    if (removal) {
      log::warn("session", "could not delete this account's local files",
                {{"error", removal.message()}});
    }
  }
  std::error_code ignored;
  fs::remove(dir, ignored);  // only succeeds when nothing was kept
}

boost::asio::awaitable<CoreResult<void>> e2e_remove_device(const ApiClient& api,
                                                           std::string_view token,
                                                           const Uuid& device) {
  auto request = api_request_build(api, "DELETE", "v1/e2e/devices/" + device.to_string(), token);
  co_return co_await api_send_empty(std::move(request));
}

}  // namespace

CoreError session_end_on_auth_error(SessionGuard& guard, CoreError error) {
  CoreResult<void> failed = fail(std::move(error));
  auto passed = api_end_session_on_auth_error(std::move(failed), [&](SessionEndCause cause) {
    return session_clear_account(
        guard, SignOutReason::session_ended,
        cause == SessionEndCause::revoked ? EndCause::revoked : EndCause::unauthenticated, false);
  });
  return std::move(passed).error();
}

// `revoked` is written only when the answer is true; a 401 with some other code leaves it as the
// caller set it.
bool session_ending_error(const CoreError& error, bool& revoked) {
  const auto* api = error.get_if<CoreError::Api>();
  if (!api || api->status != 401) return false;
  if (api->code == codes::auth_session_revoked) {
    revoked = true;
    return true;
  }
  if (api->code == codes::auth_unauthenticated) {
    revoked = false;
    return true;
  }
  return false;
}

CoreResult<void> session_clear_account(SessionGuard& guard, std::optional<SignOutReason> reason,
                                       EndCause cause, bool erase) {
  AccountSession& session = guard.session();
  SessionState& state = guard.state();
  AccountFiles* store = session.store();

  // Read before anything changes, as the other accounts' keys are needed to rewrite the item.
  // Whether the read worked is noted at once, because `item` is emptied below to drop the old
  // token and key early.
  auto item = session.keychain().read();
  const bool item_known = item.ok();
  std::vector<KeptAccount> kept;
  if (item_known && *item) kept = std::move((*item)->kept);
  std::optional<CoreError> read_error;
  if (!item_known) read_error = std::move(item).error();
  item = std::optional<SessionItem>();

  bool item_written = false;
  {
    // The count rises under the same mutex that covers the file work. A local-copy write granted
    // at count 3 can thus be told, at 4, that a clean-up came in between.
    std::lock_guard count_lock(session.clear_mutex);
    ++session.clear_count;

    std::optional<OpenAccount> account = std::move(state.account);
    state.account.reset();
    state.unconfirmed = false;

    if (store && account) {
      const Uuid user = account->user;
      // Taken out first, so the account is not listed twice when it is appended below as the
      // newest entry.
      std::erase_if(kept, [&](const KeptAccount& entry) { return entry.user == user; });
      // Before any file goes: an engine that is free closes its state database now.
      if (auto holder = session.e2e_holder()) holder->forget();

      const bool wants_erase = cause == EndCause::revoked || erase;
      const bool has_e2e = store->has_e2e_db(user);
      // Without an encrypted database there is no history worth a key, so the account is erased
      // even after a plain sign-out.
      bool erase_now = wants_erase || !has_e2e;

      if (!erase_now && has_e2e) {
        const DeviceFile file = device_file_read(session.device().file);
        // A later sign-in reuses the kept key only when this file maps the user to the device the
        // server names, so a missing entry is filled in before the key is stored.
        if (!file.by_user.contains(user)) {
          const DeviceInfo info = device_info_build(session.device());
          if (info.id) device_remember_user(session.device().file, user, *info.id);
        }
      }

      if (!erase_now && !item_known) {
        // The key cannot be kept without rewriting an item whose other entries are unknown;
        // the files stay, and the item still names this account, so a later clean-up can
        // keep them.
        store->close_for_user(user);
      } else if (!erase_now) {
        // Works on clones: should the write fail, `kept` is still whole, without this account, for
        // the final write.
        std::vector<KeptAccount> next;
        for (auto& entry : kept) next.push_back({entry.user, entry.key.clone()});
        next.push_back({user, account->key.clone()});
        std::vector<Uuid> dropped;
        // The list is oldest first, so the front goes: 8 kept accounts plus this one make 9, and
        // one is dropped. Its files are deleted only after the write that no longer lists its key.
        while (next.size() > kept_accounts_max) {
          dropped.push_back(next.front().user);
          next.erase(next.begin());
        }
        SessionItem written = signed_out_item(next);
        auto outcome = session.keychain().write(written);
        if (!outcome) {
          log::warn("session", "could not keep the encrypted history's key; deleting it",
                    {{"code", std::string(err_code(outcome.error()))}});
          erase_now = true;
        } else {
          item_written = true;
          store->close_for_user(user);
          empty_account_folder(store->account_dir(user));
          for (const Uuid& old : dropped) {
            store->delete_account_data(old);
            device_forget_user(session.device().file, old, std::nullopt);
          }
        }
      }

      // Not an else: a failed key write above sets erase_now and ends up here as well.
      if (erase_now) {
        if (has_e2e) {
          const DeviceInfo info = device_info_build(session.device());
          device_forget_user(session.device().file, user, info.id);
        }
        store->delete_account_data(user);
      }
    }
  }

  state.local_copy.reset();
  state.local_copy_head = false;
  state.pending_code.reset();
  state.kept_password.reset();
  state.token.reset();
  state.auth = AuthState::signed_out(reason);

  // An unread item is left alone, and an item already written needs nothing more. Otherwise the
  // item is rewritten with the other kept accounts or, when there are none, removed.
  if (!item_known) return fail(std::move(*read_error));
  if (item_written) return {};
  if (!kept.empty()) {
    SessionItem written = signed_out_item(kept);
    return session.keychain().write(written);
  }
  return session.keychain().remove();
}

boost::asio::awaitable<void> session_end(AccountSession& session, std::string_view token,
                                         bool revoked) {
  auto guard = co_await session_lock(session);
  if (!guard->token || guard->token->view() != token) co_return;
  auto cleared =
      session_clear_account(guard, SignOutReason::session_ended,
                            revoked ? EndCause::revoked : EndCause::unauthenticated, false);
  if (!cleared) {
    log::warn("session", "could not remove the ended session from the keychain",
              {{"code", std::string(err_code(cleared.error()))}});
  }
}

boost::asio::awaitable<CoreResult<AuthState>> session_sign_out(AccountSession& session,
                                                               bool erase) {
  auto guard = co_await session_lock(session);
  if (guard->token) {
    base::SecretString token = guard->token->clone();
    if (erase && guard->account) {
      const DeviceFile file = device_file_read(session.device().file);
      const auto entry = file.by_user.find(guard->account->user);
      if (entry != file.by_user.end()) {
        const Uuid device = entry->second;
        // Comes before the logout because it authenticates with the same token, which the logout
        // is about to end.
        auto removed = co_await e2e_remove_device(session.api(), token.view(), device);
        if (!removed) {
          log::info("session", "this computer was not taken out of encryption",
                    {{"code", std::string(err_code(removed.error()))}});
        }
      }
    }
    auto logged_out = co_await api_logout(session.api(), token.view());
    if (!logged_out) {
      log::info("session", "server sign-out failed; removing the local session anyway",
                {{"code", std::string(err_code(logged_out.error()))}});
    }
  }
  auto cleared = session_clear_account(guard, std::nullopt, EndCause::requested, erase);
  if (!cleared) co_return fail(std::move(cleared).error());
  AuthState copy = guard->auth;
  co_return copy;
}

}  // namespace zelto::core
