#pragma once
// What the payload policy learns of the stored message a change names, before the change is
// accepted: who sent it, whether and how it is a poll, when it was made, whether it is deleted
// and whether it is in the chat of the change.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "chat-e2e/client/payload_policy.hpp"
#include "core/base/uuid.hpp"
#include "core/store/stored_history.hpp"

namespace zelto::e2e {

struct TargetSummary {
  struct Poll {
    std::size_t options = 0;
    bool multi = false;
    friend bool operator==(const Poll&, const Poll&) = default;
  };

  std::string sender;
  std::optional<Poll> poll;  // none also for a deleted row and a body that does not read
  std::int64_t created_at_ms = 0;
  bool deleted = false;
  bool same_conversation = false;

  friend bool operator==(const TargetSummary&, const TargetSummary&) = default;
};

// The summary of the row `store_get_message` found for the target, for a change that arrived
// in `conversation_id`. With no row the policy is given no summary at all.
TargetSummary e2e_target_summary(const core::StoredMessage& row, const core::Uuid& conversation_id);

// The summary in the policy's own terms; a time before 1970 counts as 1970.
chat_e2e::PolicyTarget e2e_policy_target(const TargetSummary& summary);

}  // namespace zelto::e2e
