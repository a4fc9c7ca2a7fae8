#pragma once
// What the inbox drain and the posting of this device's own messages need of the account's local
// encrypted history, and no more: the facts of a message a change names, for the payload policy,
// and the storing of one decrypted message or change. The local history store implements it (its
// stored item is `DecryptedItem`, whose fields these are); the drain runs with the engine lock held
// and never waits on it.

#include <cstdint>
#include <optional>
#include <string>

#include "chat-e2e/client/payload_policy.hpp"
#include "chat-e2e/formats/payload.hpp"
#include "core/base/error.hpp"
#include "core/base/uuid.hpp"

namespace zelto::e2e {

// One decrypted message as the inbox carried it.
struct InboxHistoryItem {
  core::Uuid conversation_id;
  // A new message's own id; for a change, the id of the message it names.
  core::Uuid message_id;
  std::int64_t seq = 0;          // the timeline position; 0 when the server gave none
  std::int64_t changed_seq = 0;  // the seq of the inbox item that carried it
  std::string sender;            // the sending device's identity text
  std::string created_at;        // RFC 3339, as the server sent it
  chat_e2e::Body body;
  // This device's own copy of a change it just posted: applied whatever seq the stored row has,
  // which it keeps, so that another person's change numbered before it still applies when read.
  bool own_copy = false;
};

class InboxHistory {
 public:
  virtual ~InboxHistory() = default;

  // The stored message of `message_id` as the policy weighs a change to it, seen from the chat
  // `conversation_id`; none when the history holds no such message. A failure of the store is
  // "e2e.local".
  virtual core::CoreResult<std::optional<chat_e2e::PolicyTarget>> target_summary(
      const core::Uuid& message_id, const core::Uuid& conversation_id) = 0;

  // Stores the item; true when the history changed (false for a duplicate, a cleared chat, a
  // missing target, a stale change). Storing the same item twice leaves what one store left.
  virtual core::CoreResult<bool> store(const InboxHistoryItem& item) = 0;
};

}  // namespace zelto::e2e
