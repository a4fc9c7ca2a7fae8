#pragma once
// Reads of the account's stored history (the messages of encrypted chats this device keeps in
// "state.db") that tell which chat a message belongs to and whether a chat has any. Values are
// bound as parameters.

#include <optional>
#include <string>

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

}  // namespace zelto::core
