#pragma once
// What the session operations need of the per-account local store: closing and deleting an
// account's files and telling whether it holds an end-to-end state database. Implemented over
// the local database store; tests use a folder-backed fake.

#include <cstdint>
#include <filesystem>
#include <optional>

#include "core/me.hpp"
#include "core/secret.hpp"
#include "core/uuid.hpp"

namespace zelto::core {

// What the restore reads of an account's local copy.
struct LocalCopy {
  Me me;
  std::int64_t checked_at = 0;         // the session's last contact when the copy was written
  std::uint64_t max_offline_secs = 0;  // 0: no limit
};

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
  virtual std::optional<LocalCopy> load_local_copy(const Uuid& user, const SecretBytes& key) {
    (void)user;
    (void)key;
    return std::nullopt;
  }
  // Removes the account folder's files past the offline limit; failures are logged.
  virtual void delete_account_dir(const Uuid& user) { (void)user; }
};

}  // namespace zelto::core
