#pragma once
// The handle of the local databases: at most one open connection for the whole process, behind a
// blocking mutex held for one whole operation, so all database work runs one operation at a time.
// Copies share the one slot.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <type_traits>

#include "core/store/account_files.hpp"
#include "core/store/local_db.hpp"

namespace zelto::core {

class LocalStore {
 public:
  explicit LocalStore(std::filesystem::path root);

  const std::filesystem::path& root() const { return root_; }

  // Runs `work` (base::sqlite::Db& -> base::sqlite::SqlResult<T>) on the connection of `user`'s
  // database opened with `key`: reuses the open one when it is for the same user and key, else
  // closes it and opens the right one. A failure of the work leaves the connection open.
  template <class F>
  auto with_connection(const Uuid& user, std::span<const std::uint8_t> key, F&& work)
      -> StoreResult<typename std::invoke_result_t<F&, base::sqlite::Db&>::value_type>;

  // How many operations wrote a row, counted once each has ended; shared by copies, never goes
  // down. A reader that takes it before reading and finds it unchanged after knows nothing it
  // read was written since.
  std::uint64_t writes() const { return slot_->writes.load(std::memory_order_acquire); }

  // Closes the open connection when it is `user`'s; another user's stays open.
  void close_for_user(const Uuid& user);
  // Removes everything of the account folder except the end-to-end state ("e2e.db..."), then the
  // folder when it is empty. Failures are logged, never returned. A symbolic link is removed as
  // a link; nothing outside the account folder is touched.
  void delete_account_dir(const Uuid& user);
  // Erases the account's databases, decrypted files and local copies (an erase the person asked
  // for, or a revoked session). Failures are logged per item; it never fails.
  void delete_account_data(const Uuid& user);
  // True when "e2e.db" in the account folder is, or links to, something that exists.
  bool has_e2e_db(const Uuid& user) const;

 private:
  struct Slot {
    std::mutex mutex;
    std::optional<OpenStore> open;
    std::atomic<std::uint64_t> writes{0};
  };
  // Fills the slot for user and key; the caller holds the slot mutex.
  StoreResult<void> ensure_open(const Uuid& user, std::span<const std::uint8_t> key);

  std::filesystem::path root_;
  std::shared_ptr<Slot> slot_;
};

// Closes the account's connection, then removes its decrypted files ("e2e-files"), its local
// database and encryption-state database with their companions, and the older local copy, each
// step whatever became of the one before; failures are logged as warnings, missing entries
// are no failure. Other entries and the folder stay. A symbolic link is removed as a link, and
// an account folder that is itself a link is left alone, so nothing outside it is touched.
void store_delete_account_data(LocalStore& store, const Uuid& user);

// True when the file system reports metadata for the account's "e2e.db", links followed: a
// missing file, a dangling link or an error reading the metadata is false.
bool store_has_e2e_db(const std::filesystem::path& root, const Uuid& user);

// The session operations' view of the store.
class LocalStoreAccountFiles final : public AccountFiles {
 public:
  explicit LocalStoreAccountFiles(LocalStore store) : store_(std::move(store)) {}
  std::filesystem::path account_dir(const Uuid& user) const override;
  void close_for_user(const Uuid& user) override { store_.close_for_user(user); }
  void delete_account_data(const Uuid& user) override { store_.delete_account_data(user); }
  bool has_e2e_db(const Uuid& user) const override { return store_.has_e2e_db(user); }
  std::optional<Snapshot> load_local_copy(const Uuid& user, const base::SecretBytes& key) override;
  std::optional<FirstCopy> load_local_copy_first(const Uuid& user,
                                                 const base::SecretBytes& key) override;
  StoreResult<void> write_local_copy(ClearCount clear, std::uint64_t noted,
                                     const base::SecretBytes& key, const Snapshot& copy) override;
  void delete_account_dir(const Uuid& user) override { store_.delete_account_dir(user); }
  StoreResult<bool> chat_has_stored_messages(const Uuid& user, const base::SecretBytes& key,
                                             const Uuid& conversation_id) override;
  StoreResult<std::optional<StoredMessageRef>> stored_message(const Uuid& user,
                                                              const base::SecretBytes& key,
                                                              const Uuid& message_id) override;
  StoreResult<StoredBodies> apply_deletions(const Uuid& user, const base::SecretBytes& key,
                                            const Uuid& conversation_id,
                                            const DeletionScope& scope) override;
  StoreResult<void> with_history(const Uuid& user, std::span<const std::uint8_t> key,
                                 const HistoryWork& work) override;

 private:
  LocalStore store_;
};

template <class F>
auto LocalStore::with_connection(const Uuid& user, std::span<const std::uint8_t> key, F&& work)
    -> StoreResult<typename std::invoke_result_t<F&, base::sqlite::Db&>::value_type> {
  using T = typename std::invoke_result_t<F&, base::sqlite::Db&>::value_type;
  const std::lock_guard lock(slot_->mutex);
  if (StoreResult<void> opened = ensure_open(user, key); !opened) {
    return fail(std::move(opened).error());
  }
  base::sqlite::Db& db = slot_->open->connection;
  const std::int64_t changes = db.total_changes();
  auto result = work(db);
  // Whether or not the work ended well, what it wrote may be there.
  if (db.total_changes() != changes) slot_->writes.fetch_add(1, std::memory_order_release);
  if (!result) return fail(store_sqlite_error(result.error()));
  if constexpr (std::is_void_v<T>) {
    return {};
  } else {
    return std::move(result).value();
  }
}

}  // namespace zelto::core
