#pragma once
// The inbox drain's view of the signed-in account's local encrypted history: the stored message
// a change names, summed up for the payload policy, and the storing of what the policy let
// through, both on the account's own database.

#include "core/e2e/history/history_account.hpp"
#include "core/e2e/inbox_history.hpp"

namespace zelto::e2e {

class AccountInboxHistory final : public InboxHistory {
 public:
  // The account's store, user and key must outlive this.
  explicit AccountInboxHistory(HistoryAccount account) : account_(account) {}

  core::CoreResult<std::optional<chat_e2e::PolicyTarget>> target_summary(
      const core::Uuid& message_id, const core::Uuid& conversation_id) override;
  core::CoreResult<bool> store(const InboxHistoryItem& item) override;

 private:
  HistoryAccount account_;
};

}  // namespace zelto::e2e
