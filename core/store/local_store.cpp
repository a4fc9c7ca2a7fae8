/*
 * Opens a user's database on demand, lends its one connection to an operation, and erases the
 * user's files from disk. The chat, message, deletion and history operations go through
 * with_connection, which locks the shared slot, has ensure_open fill it and then runs the work on
 * the connection held there. Both erasing paths first call close_for_user, so the slot no longer
 * holds the database when its files go, and both stop when the account folder is itself a link.
 * Erasing returns no result to its caller.
 */
#include "core/store/local_store.hpp"

#include <system_error>
#include <utility>

#include "core/base/log.hpp"
#include "core/store/account_paths.hpp"
#include "core/store/local_copy.hpp"
#include "core/store/stored_history.hpp"

namespace zelto::core {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view log_target = "local_store";
constexpr std::string_view e2e_db_name = "e2e.db";

bool is_link(const fs::path& path) {
  std::error_code error;
  return fs::symlink_status(path, error).type() == fs::file_type::symlink;
}

// A folder is emptied and removed without following any link inside it; anything else, a link
// to a folder included, is removed as itself. Missing is no failure.
std::error_code remove_entry(const fs::path& path) {
  std::error_code error;
  // symlink_status describes the link itself; status would report a linked folder as a directory
  // and send it to remove_all.
  const fs::file_status status = fs::symlink_status(path, error);
  if (error) return error == std::errc::no_such_file_or_directory ? std::error_code{} : error;
  if (status.type() == fs::file_type::directory) {
    fs::remove_all(path, error);
  } else {
    fs::remove(path, error);
  }
  return error;
}

// The decrypted files' folder goes with everything inside it; a link of that name goes as a
// link. Anything else of that name is not ours to remove.
std::error_code remove_folder(const fs::path& path) {
  std::error_code error;
  const fs::file_status status = fs::symlink_status(path, error);
  if (error) return error == std::errc::no_such_file_or_directory ? std::error_code{} : error;
  if (status.type() == fs::file_type::directory) {
    fs::remove_all(path, error);
  } else if (status.type() == fs::file_type::symlink) {
    fs::remove(path, error);
  } else {
    error = std::make_error_code(std::errc::not_a_directory);
  }
  return error;
}

void warn_on(std::error_code error, std::string_view message) {
  if (!error) return;
  const std::string text = error.message();
  log::warn(log_target, message, {{"error", text}});
}

std::error_code first_of(std::error_code a, std::error_code b) { return a ? a : b; }

// Both sets are tried even when the first fails, and the earlier error is the one returned. For
// "state.db" the second set is built on "state.db.aside", since += extends the name where / would
// add a path component.
std::error_code remove_db_and_aside(const fs::path& db) {
  std::error_code error;
  if (auto removed = store_remove_db_files(db); !removed) error = removed.error();
  fs::path aside = db;
  aside += ".aside";
  if (auto removed = store_remove_db_files(aside); !removed)
    error = first_of(error, removed.error());
  return error;
}

}  // namespace

LocalStore::LocalStore(fs::path root) : root_(std::move(root)), slot_(std::make_shared<Slot>()) {}

StoreResult<void> LocalStore::ensure_open(const Uuid& user, std::span<const std::uint8_t> key) {
  // Checked before the slot is touched, so a key of the wrong length leaves the current connection
  // open.
  if (key.size() != store_key_bytes) {
    return fail(
        LocalStoreError{LocalStoreError::Kind::sqlite, "local database: the key is not 32 bytes"});
  }
  const StoreKeyId key_id = store_key_id(key);
  // The same user with another key does not match: the connection is closed and the file opened
  // again with the new key.
  if (slot_->open && slot_->open->user == user && slot_->open->key_id == key_id) return {};
  // Emptied before opening, so the slot never owns two connections; if the opening fails it stays
  // empty and the next call tries again.
  slot_->open.reset();
  std::error_code ignored;
  // The older copy goes before it is known whether the database opens, and a failure to remove it
  // does not stop the opening.
  fs::remove(store_legacy_path(root_, user), ignored);
  auto opened = store_open(store_db_path(root_, user), user, key);
  if (!opened) return fail(std::move(opened).error());
  slot_->open.emplace(std::move(opened).value());
  return {};
}

void LocalStore::close_for_user(const Uuid& user) {
  // Waits for a running operation to end. The mutex is not recursive, so work running inside
  // with_connection must not call this.
  const std::lock_guard lock(slot_->mutex);
  if (slot_->open && slot_->open->user == user) slot_->open.reset();
}

void LocalStore::delete_account_dir(const Uuid& user) {
  close_for_user(user);
  const fs::path folder = account_dir(root_, user);
  // Listing a link to a folder would list its target, so this test has to come before the
  // iterator.
  if (is_link(folder)) {
    log::warn(log_target, "account folder is a symbolic link; leaving it alone");
    return;
  }
  std::error_code error;
  fs::directory_iterator entries(folder, error);
  if (error) {
    if (error != std::errc::no_such_file_or_directory) {
      warn_on(error, "could not delete this account's local files");
    }
    return;
  }
  for (const fs::directory_entry& entry : entries) {
    const std::string name = entry.path().filename().string();
    // Keeps "e2e.db" and names such as "e2e.db-wal"; "e2e-files" differs at its fourth character
    // and is removed.
    if (name.size() >= e2e_db_name.size() && name.starts_with(e2e_db_name)) continue;
    warn_on(remove_entry(entry.path()), "could not delete this account's local files");
  }
  fs::remove(folder, error);  // fails while the end-to-end state is kept
}

void LocalStore::delete_account_data(const Uuid& user) { store_delete_account_data(*this, user); }

bool LocalStore::has_e2e_db(const Uuid& user) const { return store_has_e2e_db(root_, user); }

void store_delete_account_data(LocalStore& store, const Uuid& user) {
  store.close_for_user(user);
  const fs::path folder = account_dir(store.root(), user);
  if (is_link(folder)) {
    log::warn(log_target, "account folder is a symbolic link; leaving it alone");
    return;
  }
  warn_on(remove_folder(e2e_files_dir(store.root(), user)), "could not delete decrypted files");
  warn_on(remove_db_and_aside(folder / "state.db"), "could not delete the local database");
  std::error_code keys;
  if (auto removed = store_remove_db_files(folder / e2e_db_name); !removed) keys = removed.error();
  warn_on(keys, "could not delete the encryption keys");
  std::error_code copy;
  // remove reports a missing file by returning false with the error clear, so an absent copy logs
  // nothing.
  fs::remove(store_legacy_path(store.root(), user), copy);
  warn_on(copy, "could not delete the local copy");
}

bool store_has_e2e_db(const fs::path& root, const Uuid& user) {
  std::error_code error;
  const fs::file_status status = fs::status(account_dir(root, user) / e2e_db_name, error);
  return !error && fs::exists(status);
}

std::optional<Snapshot> LocalStoreAccountFiles::load_local_copy(const Uuid& user,
                                                                const base::SecretBytes& key) {
  return store_load_snapshot(store_, user, key.view());
}

std::optional<FirstCopy> LocalStoreAccountFiles::load_local_copy_first(
    const Uuid& user, const base::SecretBytes& key) {
  return store_load_snapshot_first(store_, user, key.view());
}

StoreResult<void> LocalStoreAccountFiles::write_local_copy(ClearCount clear, std::uint64_t noted,
                                                           const base::SecretBytes& key,
                                                           const Snapshot& copy) {
  return store_write_snapshot(store_, clear, noted, key.view(), copy);
}

StoreResult<bool> LocalStoreAccountFiles::chat_has_stored_messages(const Uuid& user,
                                                                   const base::SecretBytes& key,
                                                                   const Uuid& conversation_id) {
  return store_.with_connection(user, key.view(), [&](base::sqlite::Db& db) {
    return stored_chat_has_messages(db, conversation_id);
  });
}

StoreResult<std::optional<StoredMessageRef>> LocalStoreAccountFiles::stored_message(
    const Uuid& user, const base::SecretBytes& key, const Uuid& message_id) {
  return store_.with_connection(
      user, key.view(), [&](base::sqlite::Db& db) { return stored_message_ref(db, message_id); });
}

StoreResult<StoredBodies> LocalStoreAccountFiles::apply_deletions(const Uuid& user,
                                                                  const base::SecretBytes& key,
                                                                  const Uuid& conversation_id,
                                                                  const DeletionScope& scope) {
  // with_connection starts no transaction, so whether the deletions apply as a unit is up to
  // stored_apply_deletions.
  return store_.with_connection(user, key.view(), [&](base::sqlite::Db& db) {
    return stored_apply_deletions(db, conversation_id, scope);
  });
}

StoreResult<void> LocalStoreAccountFiles::with_history(const Uuid& user,
                                                       std::span<const std::uint8_t> key,
                                                       const HistoryWork& work) {
  // The slot mutex is held while the work runs, so the work must not call back into the store or
  // keep the connection after it returns.
  return store_.with_connection(user, key, [&](base::sqlite::Db& db) { return work(db); });
}

fs::path LocalStoreAccountFiles::account_dir(const Uuid& user) const {
  // The qualifier is needed because this member hides the free function of the same name.
  return core::account_dir(store_.root(), user);
}

}  // namespace zelto::core
