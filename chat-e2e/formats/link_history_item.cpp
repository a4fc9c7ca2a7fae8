/*
 * Copies a stored history row into the record that moved_write serialises, turning the raw body
 * bytes into text that JSON can hold.
 */
#include "chat-e2e/formats/link_history_item.hpp"

#include "base/base64.hpp"

namespace zelto::chat_e2e {

MovedMessage link_history_item_from_row(const LinkHistoryRow& row, std::string_view search_key) {
  MovedMessage item;
  item.id = row.id;
  item.conversation_id = row.conversation_id;
  item.seq = row.seq;
  item.sender = row.sender;
  item.created_at_ms = row.created_at_ms;
  item.changed_seq = row.changed_seq;
  item.deleted = row.deleted;
  if (row.deleted) return item;
  if (row.body) {
    // Emplaced before encoding, so an empty but non-NULL body stays present as an empty string.
    item.body.emplace();
    base::base64_append(*item.body, *row.body);
  }
  item.search_key.assign(search_key.begin(), search_key.end());
  return item;
}

}  // namespace zelto::chat_e2e
