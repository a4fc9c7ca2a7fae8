#pragma once
// What the session operations need of the per-account local store: closing and deleting an
// account's files and telling whether it holds an end-to-end state database. Implemented over
// the local database store; tests use a folder-backed fake. It also answers the few reads of the
// stored history that decide whether a chat counts as encrypted.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <utility>

#include "base/secret.hpp"
#include "base/sqlite.hpp"
#include "core/base/uuid.hpp"
#include "core/store/local_copy.hpp"
#include "core/store/stored_deletions.hpp"
#include "core/store/stored_history.hpp"

namespace zelto::core {

// One piece of work on the account's database connection.
using HistoryWork = std::function<base::sqlite::SqlResult<void>(base::sqlite::Db&)>;

class AccountFiles {
 public:
  virtual ~AccountFiles() = default;

  // The account's folder (it need not exist).
  virtual std::filesystem::path account_dir(const Uuid& user) const = 0;
  // Closes the shared connection when it belongs to this account.
  virtual void close_for_user(const Uuid& user) = 0;
  // Deletes the account's databases, decrypted files and older local copy; failures are logged
  // per item and never reported.
  virtual void delete_account_data(const Uuid& user) = 0;
  // True when the account folder holds an entry named "e2e.db".
  virtual bool has_e2e_db(const Uuid& user) const = 0;
  // The account's local copy opened with its key; none when missing or unreadable.
  virtual std::optional<Snapshot> load_local_copy(const Uuid& user, const base::SecretBytes& key) {
    (void)user;
    (void)key;
    return std::nullopt;
  }
  // What a start reads first of the copy: its head where one is kept, else the whole copy.
  virtual std::optional<FirstCopy> load_local_copy_first(const Uuid& user,
                                                         const base::SecretBytes& key) {
    auto whole = load_local_copy(user, key);
    if (!whole) return std::nullopt;
    return FirstCopy{std::move(*whole), false};
  }
  // Stores `copy` as the local copy of the account its `me.id` names, only while `clear` still
  // holds `noted`. Blocks: run it on the blocking pool.
  virtual StoreResult<void> write_local_copy(ClearCount clear, std::uint64_t noted,
                                             const base::SecretBytes& key, const Snapshot& copy) {
    (void)clear;
    (void)noted;
    (void)key;
    (void)copy;
    return {};
  }
  // Removes the account folder's files past the offline limit; failures are logged.
  virtual void delete_account_dir(const Uuid& user) { (void)user; }
  // The account's stored history: whether a chat has a message that is not hidden, and which
  // chat holds a message. Block: run them on the blocking pool. Files without a history answer
  // that nothing is stored.
  virtual StoreResult<bool> chat_has_stored_messages(const Uuid& user, const base::SecretBytes& key,
                                                     const Uuid& conversation_id) {
    (void)user;
    (void)key;
    (void)conversation_id;
    return false;
  }
  virtual StoreResult<std::optional<StoredMessageRef>> stored_message(const Uuid& user,
                                                                      const base::SecretBytes& key,
                                                                      const Uuid& message_id) {
    (void)user;
    (void)key;
    (void)message_id;
    return std::optional<StoredMessageRef>{};
  }
  // Runs `work` on the account's database opened with `key`, under the store's lock, for the
  // reads and marks of the stored history that show messages. Blocks. Files without a database
  // answer an error, so nothing is shown as read that was not.
  virtual StoreResult<void> with_history(const Uuid& user, std::span<const std::uint8_t> key,
                                         const HistoryWork& work) {
    (void)user;
    (void)key;
    (void)work;
    return fail(LocalStoreError{LocalStoreError::Kind::io, "no local database"});
  }
  // Applies one deletion to the stored history in one transaction and answers the bodies it
  // emptied. Blocks: run it on the blocking pool. Files without a history change nothing.
  virtual StoreResult<StoredBodies> apply_deletions(const Uuid& user, const base::SecretBytes& key,
                                                    const Uuid& conversation_id,
                                                    const DeletionScope& scope) {
    (void)user;
    (void)key;
    (void)conversation_id;
    (void)scope;
    return StoredBodies{};
  }
};

}  // namespace zelto::core
