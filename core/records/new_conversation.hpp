#pragma once
// The body of the request that creates a chat.

#include <optional>
#include <string>
#include <vector>

#include "core/base/uuid.hpp"
#include "core/records/conversation.hpp"

namespace zelto::core {

struct NewConversation {
  ConversationKind kind = ConversationKind::group;
  std::optional<Uuid> user_id;       // the other person of a direct chat
  std::optional<std::string> title;  // an empty title is still sent
  std::vector<Uuid> member_ids;      // the first members of a group; none sent when empty

  friend bool operator==(const NewConversation&, const NewConversation&) = default;
};

// Compact JSON: "kind" first, then "user_id", "title" and "member_ids", each only when given.
std::string api_new_conversation_body(const NewConversation& conversation);

}  // namespace zelto::core
