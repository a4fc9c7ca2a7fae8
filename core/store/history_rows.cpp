/*
 * Thin wrappers that run one stored-history statement each through LocalStore. Each passes the
 * user and key to with_connection, which supplies the database, and the lambda hands the remaining
 * arguments on unchanged. Nothing is checked or retried here, so results and errors reach the
 * caller as those two layers give them. The overloads that take AccountFiles instead of LocalStore
 * live with the local content code.
 */
#include "core/store/history_rows.hpp"

namespace zelto::core {

// The result has two levels: an error when the store or statement failed, and a success holding an
// empty optional when there is no row. Callers must test both before using the message.
StoreResult<std::optional<StoredMessage>> store_get_message(LocalStore& store, const Uuid& user,
                                                            std::span<const std::uint8_t> key,
                                                            const Uuid& message_id) {
  return store.with_connection(
      user, key, [&](base::sqlite::Db& db) { return stored_get_message(db, message_id); });
}

StoreResult<bool> store_insert_message(LocalStore& store, const Uuid& user,
                                       std::span<const std::uint8_t> key,
                                       const NewStoredMessage& row) {
  return store.with_connection(
      user, key, [&](base::sqlite::Db& db) { return stored_insert_message(db, row); });
}

// Takes the caller's changed_seq along with the new body and search key; store_update_own_message
// is the variant for a change that has no such number to pass.
StoreResult<bool> store_update_message(LocalStore& store, const Uuid& user,
                                       std::span<const std::uint8_t> key, const Uuid& message_id,
                                       std::int64_t changed_seq, std::span<const std::uint8_t> body,
                                       const std::optional<std::string>& search_key) {
  // The lambda captures by reference, so body and search_key are not copied here and must stay
  // valid for the whole call.
  return store.with_connection(user, key, [&](base::sqlite::Db& db) {
    return stored_update_message(db, message_id, changed_seq, body, search_key);
  });
}

// The search key is replaced through the same call as the body, so a caller changing the text has
// to supply a key that fits it.
StoreResult<bool> store_update_own_message(LocalStore& store, const Uuid& user,
                                           std::span<const std::uint8_t> key,
                                           const Uuid& message_id,
                                           std::span<const std::uint8_t> body,
                                           const std::optional<std::string>& search_key) {
  return store.with_connection(user, key, [&](base::sqlite::Db& db) {
    return stored_update_own_message(db, message_id, body, search_key);
  });
}

// No bound is applied to before_seq or limit at this level; a zero or negative value goes to the
// statement as it is.
StoreResult<std::vector<StoredMessage>> store_page_messages(LocalStore& store, const Uuid& user,
                                                            std::span<const std::uint8_t> key,
                                                            const Uuid& conversation_id,
                                                            std::int64_t before_seq,
                                                            std::int64_t limit) {
  return store.with_connection(user, key, [&](base::sqlite::Db& db) {
    return stored_page_messages(db, conversation_id, before_seq, limit);
  });
}

// A success holding false is not a failure, so callers should test the result itself before the
// bool inside it.
StoreResult<bool> store_mark_deleted(LocalStore& store, const Uuid& user,
                                     std::span<const std::uint8_t> key, const Uuid& message_id) {
  return store.with_connection(
      user, key, [&](base::sqlite::Db& db) { return stored_mark_deleted(db, message_id); });
}

}  // namespace zelto::core
