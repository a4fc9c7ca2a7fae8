#pragma once
// One journaled message that a replay posted again, as the sync pass shows it afterwards.

#include <cstdint>

#include "core/base/uuid.hpp"

namespace zelto::e2e {

struct ReplayedMessage {
  // new: a text, files or a poll; changed: an edit, reaction, vote or link preview; deleted: a
  // deletion.
  enum class Kind : std::uint8_t { new_message, changed, deleted };
  Kind kind = Kind::new_message;
  core::Uuid chat_id;
  core::Uuid client_msg_id;
  // The new message's id; for a change or a deletion, the id of the message it names.
  core::Uuid message_id;
};

}  // namespace zelto::e2e
