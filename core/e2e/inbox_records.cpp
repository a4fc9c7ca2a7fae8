/*
 * Reads an inbox page from JSON and names its entries. The Inbox reader fills its two lists with
 * Welcome and Item records, and inbox_entry_key later gives each entry the text by which the sync
 * and the drain find it again.
 */
#include "core/e2e/inbox_records.hpp"

#include <array>

#include "core/e2e/key_service_reply.hpp"

namespace zelto::e2e {

namespace json = core::json;

namespace {

constexpr std::array<json::EnumText<ItemKind>, 2> kind_texts{{
    {"commit", ItemKind::commit},
    {"application", ItemKind::application},
}};

json::Status read_kind(json::Reader& r, ItemKind& out) {
  return json::read_enum<ItemKind>(r, out, kind_texts);
}

}  // namespace

json::Status read_json(json::Reader& r, Welcome& out) {
  return json::read_record_or_array(
      r, json::required("id", out.id), json::required("conversation_id", out.conversation_id),
      json::required("epoch", out.epoch), json::required("seq", out.seq),
      json::required("data", out.data, b64_field_read));
}

// The optional fields matter later on: in the drain a message without client_msg_id is refused,
// and a missing message_seq is stored as 0.
json::Status read_json(json::Reader& r, Item& out) {
  return json::read_record_or_array(
      r, json::required("kind", out.kind, read_kind),
      json::required("conversation_id", out.conversation_id), json::required("seq", out.seq),
      json::required("epoch", out.epoch), json::required("sender_id", out.sender_id),
      json::optional("sender_device_id", out.sender_device_id),
      json::required("data", out.data, b64_field_read),
      json::required("created_at", out.created_at),
      json::optional("client_msg_id", out.client_msg_id),
      json::optional("message_seq", out.message_seq), json::optional("message_id", out.message_id));
}

json::Status read_json(json::Reader& r, Inbox& out) {
  return json::read_record_or_array(r, json::required("more", out.more),
                                    json::required("welcomes", out.welcomes),
                                    json::required("items", out.items));
}

// The prefix keeps the two kinds of key apart, since an item's key starts with a UUID's hex digit,
// which is never "w".
std::string inbox_entry_key(const Welcome& welcome) { return "w:" + uuid_text(welcome.id); }

// A seq counts within one chat, so the chat id is part of the key: seq 12 in two chats gives two
// keys.
std::string inbox_entry_key(const Item& item) {
  return uuid_text(item.conversation_id) + ":" + std::to_string(item.seq);
}

}  // namespace zelto::e2e
