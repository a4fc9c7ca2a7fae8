#pragma once
// The account's stored history (the messages of encrypted chats this device keeps in "state.db")
// one row at a time: which chat a message belongs to, whether a chat has any, the row of a
// message, and the insert, change and deletion of one. Ids are bound as lower-case hyphenated
// text, bodies as blobs, every value as a parameter.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/sqlite.hpp"
#include "core/base/uuid.hpp"

namespace zelto::core {

struct StoredMessageRef {
  Uuid conversation_id;
  std::string sender;  // "chat:<user id>:<device id>"

  friend bool operator==(const StoredMessageRef&, const StoredMessageRef&) = default;
};

// Whether the chat has a stored message that is not hidden.
base::sqlite::SqlResult<bool> stored_chat_has_messages(base::sqlite::Db& db,
                                                       const Uuid& conversation_id);

// The stored message with this id, hidden or not. A row whose chat id does not read as a UUID
// is an error: it cannot be told which chat it belongs to.
base::sqlite::SqlResult<std::optional<StoredMessageRef>> stored_message_ref(base::sqlite::Db& db,
                                                                            const Uuid& message_id);

// The user id of a sender identity "chat:<user id>:<device id>"; none for any other text.
std::optional<Uuid> stored_sender_user(std::string_view sender);
// The same for showing a stored message as its sender's: only a whole device identity, both ids
// in the written form (36 characters, lower-case, hyphenated), names a user.
std::optional<Uuid> store_sender_user(std::string_view sender);

// One row as the history keeps it.
struct StoredMessage {
  Uuid id;
  Uuid conversation_id;
  std::int64_t seq = 0;  // the timeline position, 0 when the server gave none
  std::string sender;    // "chat:<user id>:<device id>"
  std::int64_t created_at_ms = 0;
  std::optional<std::vector<std::uint8_t>> body;  // the stored body; none once deleted
  bool deleted = false;
  std::int64_t changed_seq = 0;  // of the last item that made or changed the row

  friend bool operator==(const StoredMessage&, const StoredMessage&) = default;
};

// The row the statement stands on, from the columns "id, conversation_id, seq, sender,
// created_at_ms, body, deleted, changed_seq" in this order; a column of another type, or an id
// that does not read as a UUID, is an error.
base::sqlite::SqlResult<StoredMessage> stored_message_read(const base::sqlite::Statement& row);

// The row of this message, none when there is no such row. A row whose ids do not read as
// UUIDs, or whose body is neither a blob nor NULL, is an error.
base::sqlite::SqlResult<std::optional<StoredMessage>> stored_get_message(base::sqlite::Db& db,
                                                                         const Uuid& message_id);

// The visible rows of the chat below `before_seq`, at most `limit`, oldest first. Rows deleted
// for everyone are part of it; hidden rows and tombstones are not. The first row that does not
// read fails the whole page.
base::sqlite::SqlResult<std::vector<StoredMessage>> stored_page_messages(
    base::sqlite::Db& db, const Uuid& conversation_id, std::int64_t before_seq, std::int64_t limit);

struct NewStoredMessage {
  Uuid id;
  Uuid conversation_id;
  std::int64_t seq = 0;
  std::string sender;
  std::int64_t created_at_ms = 0;
  std::vector<std::uint8_t> body;
  std::string search_key;
  std::int64_t changed_seq = 0;
};

// True when the row was inserted; false when the id is stored already (a tombstone included)
// or the chat's history was cleared at or beyond the row's seq.
base::sqlite::SqlResult<bool> stored_insert_message(base::sqlite::Db& db,
                                                    const NewStoredMessage& row);

// Sets the body, the search key when one is given, and `changed_seq`, on a row that is not
// deleted and whose `changed_seq` is below the given one, so a change that arrives late never
// undoes a newer one. True when the row changed.
base::sqlite::SqlResult<bool> stored_update_message(base::sqlite::Db& db, const Uuid& message_id,
                                                    std::int64_t changed_seq,
                                                    std::span<const std::uint8_t> body,
                                                    const std::optional<std::string>& search_key);

// The same change without the seq guard, leaving `changed_seq` as it is: the sender's own copy
// of a change it just posted, which may be numbered after a change of someone else this device
// has not read yet; raising the row's seq past that one would make it drop it.
base::sqlite::SqlResult<bool> stored_update_own_message(
    base::sqlite::Db& db, const Uuid& message_id, std::span<const std::uint8_t> body,
    const std::optional<std::string>& search_key);

// Drops the body and the search text of a row not deleted yet and marks it deleted, keeping a
// tombstone. True when the row changed.
base::sqlite::SqlResult<bool> stored_mark_deleted(base::sqlite::Db& db, const Uuid& message_id);

}  // namespace zelto::core
