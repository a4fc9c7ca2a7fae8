#pragma once
// A new text message of the outbox as the end-to-end engine takes it: what the encrypted payload
// carries, under the client message id the pending entry is known by.

#include <optional>
#include <string>

#include "core/base/uuid.hpp"

namespace zelto::chat {

struct E2eText {
  core::Uuid conversation_id;
  core::Uuid client_msg_id;
  std::string text;
  std::optional<core::Uuid> reply_to_id;
};

}  // namespace zelto::chat
