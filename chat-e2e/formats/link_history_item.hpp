#pragma once
// One stored row of the encrypted history as the old device of a link sends it.

#include <cstdint>
#include <optional>
#include <string_view>

#include "chat-e2e/crypto/bytes.hpp"
#include "chat-e2e/formats/link_moved.hpp"

namespace zelto::chat_e2e {

// The columns of an e2e_message row that travel, as the row holds them.
struct LinkHistoryRow {
  std::string_view id;
  std::string_view conversation_id;
  std::int64_t seq = 0;
  std::string_view sender;
  std::int64_t created_at_ms = 0;
  std::optional<crypto::BytesView> body;  // none: the column is NULL
  bool deleted = false;
  std::int64_t changed_seq = 0;
};

// A deleted row goes without a body and with an empty search key, whatever it still holds; any
// other row takes its body in standard base64 (none for a NULL body) and the search key given.
MovedMessage link_history_item_from_row(const LinkHistoryRow& row, std::string_view search_key);

}  // namespace zelto::chat_e2e
