#pragma once
// One decrypted message handed to the local history, with what the server item that carried it
// says of it.

#include <cstdint>
#include <string>

#include "chat-e2e/formats/payload.hpp"
#include "core/base/uuid.hpp"

namespace zelto::e2e {

struct DecryptedItem {
  core::Uuid conversation_id;
  // A new message's own id; for a change, the id of the message it changes.
  core::Uuid message_id;
  std::int64_t seq = 0;          // a new message's timeline position, 0 when the server gave none
  std::int64_t changed_seq = 0;  // of the server item that carried it
  std::string sender;            // the sending device's identity text
  std::string created_at;        // the item's server time, RFC 3339 as received
  chat_e2e::Body body;
  // The sender's own copy of a change it just posted: applied whatever the row's changed_seq,
  // which it leaves as it is (see store_update_own_message).
  bool own_copy = false;
};

}  // namespace zelto::e2e
