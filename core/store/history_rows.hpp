#pragma once
// The rows of an account's stored history through the one shared connection: each operation
// opens the account's "state.db" with its user id and local-store key when it is not the open
// one, and runs its statement under the store's lock. Failures come back as store errors.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/base/uuid.hpp"
#include "core/store/local_store.hpp"
#include "core/store/stored_history.hpp"

namespace zelto::core {

StoreResult<std::optional<StoredMessage>> store_get_message(LocalStore& store, const Uuid& user,
                                                            std::span<const std::uint8_t> key,
                                                            const Uuid& message_id);

StoreResult<bool> store_insert_message(LocalStore& store, const Uuid& user,
                                       std::span<const std::uint8_t> key,
                                       const NewStoredMessage& row);

StoreResult<bool> store_update_message(LocalStore& store, const Uuid& user,
                                       std::span<const std::uint8_t> key, const Uuid& message_id,
                                       std::int64_t changed_seq, std::span<const std::uint8_t> body,
                                       const std::optional<std::string>& search_key);

StoreResult<bool> store_update_own_message(LocalStore& store, const Uuid& user,
                                           std::span<const std::uint8_t> key,
                                           const Uuid& message_id,
                                           std::span<const std::uint8_t> body,
                                           const std::optional<std::string>& search_key);

StoreResult<std::vector<StoredMessage>> store_page_messages(LocalStore& store, const Uuid& user,
                                                            std::span<const std::uint8_t> key,
                                                            const Uuid& conversation_id,
                                                            std::int64_t before_seq,
                                                            std::int64_t limit);

StoreResult<bool> store_mark_deleted(LocalStore& store, const Uuid& user,
                                     std::span<const std::uint8_t> key, const Uuid& message_id);

}  // namespace zelto::core
