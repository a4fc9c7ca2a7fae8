#pragma once
// Stands in for the local encrypted history until the history store is built, and is replaced by
// it. It stores nothing and answers "e2e.unavailable", so a drain over it stops before the page is
// acknowledged: the server keeps offering every entry, and nothing is lost meanwhile.

#include "core/e2e/inbox_history.hpp"

namespace zelto::e2e {

class InboxHistoryStandIn final : public InboxHistory {
 public:
  core::CoreResult<std::optional<chat_e2e::PolicyTarget>> target_summary(
      const core::Uuid& message_id, const core::Uuid& conversation_id) override;
  core::CoreResult<bool> store(const InboxHistoryItem& item) override;
};

}  // namespace zelto::e2e
