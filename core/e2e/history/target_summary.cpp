/*
 * Reduces a stored row to the facts a change is judged by, in two steps: the summary reads the row
 * and parses its body, and the policy's target is then made from the summary alone.
 */
#include "core/e2e/history/target_summary.hpp"

#include <algorithm>

#include "core/store/stored_content.hpp"

namespace zelto::e2e {

TargetSummary e2e_target_summary(const core::StoredMessage& row,
                                 const core::Uuid& conversation_id) {
  TargetSummary summary{row.sender, std::nullopt, row.created_at_ms, row.deleted,
                        row.conversation_id == conversation_id};
  if (row.body) {
    auto content = core::content_read(*row.body);
    // A body that fails to parse is passed over without a log entry and looks like a message that
    // is not a poll.
    if (content && content->poll) {
      summary.poll = TargetSummary::Poll{content->poll->options.size(), content->poll->multi};
    }
  }
  return summary;
}

chat_e2e::PolicyTarget e2e_policy_target(const TargetSummary& summary) {
  using Poll = chat_e2e::PolicyTarget::Poll;
  chat_e2e::PolicyTarget target;
  target.sender = summary.sender;
  if (summary.poll) {
    target.options = summary.poll->options;
    target.poll = summary.poll->multi ? Poll::multi : Poll::single;
  }
  // The clamp has to come before the cast: -1 would otherwise wrap to 18446744073709551615, a time
  // far in the future.
  target.at = static_cast<std::uint64_t>(std::max<std::int64_t>(summary.created_at_ms, 0));
  target.deleted = summary.deleted;
  target.same_chat = summary.same_conversation;
  return target;
}

}  // namespace zelto::e2e
