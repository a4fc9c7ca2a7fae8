#pragma once
// Fills a server message of an encrypted chat, and the preview of an encrypted message it
// answers, from the account's stored history: the server lists such messages without content,
// and only this computer's rows hold it.

#include <cstdint>
#include <span>

#include "core/base/uuid.hpp"
#include "core/records/message.hpp"
#include "core/store/account_files.hpp"

namespace zelto::core {

// The account whose history is read: its user id (the viewer of polls and the owner of the edit
// window) and its 32-byte local-store key, the caller's copy.
struct HistoryOwner {
  Uuid user;
  std::span<const std::uint8_t> key;
};

// Changes only `message`. A row that does not belong to the message's sender and chat leaves it
// as the server sent it, with a warning; a missing or unreadable row, or a body that does not
// read, leaves it silently. A deletion the server reports and this computer has not applied yet
// is applied here: the row's decrypted files are removed and the row becomes a tombstone.
// Blocks on the store; never fails.
void store_apply_local_content(AccountFiles& files, const HistoryOwner& owner, Message& message);

// The stored row of one message through the account's files; none when there is no row.
StoreResult<std::optional<StoredMessage>> store_get_message(AccountFiles& files,
                                                            const HistoryOwner& owner,
                                                            const Uuid& message_id);

// True when the row was changed; false when there is none or it was deleted already.
StoreResult<bool> store_mark_deleted(AccountFiles& files, const HistoryOwner& owner,
                                     const Uuid& message_id);

}  // namespace zelto::core
