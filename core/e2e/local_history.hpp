#pragma once
// The account's local encrypted history in "state.db" as the engine writes into it: the inbox
// drain and the posting of this device's own messages store through it, by the one set of rules
// of the history store. Holds the store handle, the user id and a copy of the local-store key,
// wiped when it goes.

#include "base/secret.hpp"
#include "core/e2e/e2e_engine.hpp"
#include "core/e2e/inbox_history.hpp"
#include "core/store/local_store.hpp"

namespace zelto::e2e {

class LocalHistory final : public InboxHistory {
 public:
  LocalHistory(core::LocalStore store, core::Uuid user, base::SecretBytes key)
      : store_(std::move(store)), user_(user), key_(std::move(key)) {}

  core::CoreResult<std::optional<chat_e2e::PolicyTarget>> target_summary(
      const core::Uuid& message_id, const core::Uuid& conversation_id) override;
  core::CoreResult<bool> store(const InboxHistoryItem& item) override;

 private:
  core::LocalStore store_;
  core::Uuid user_;
  base::SecretBytes key_;
};

// The history of the open state's account in the engine's store.
LocalHistory e2e_local_history(E2eEngine& engine, const EngineState& state);

}  // namespace zelto::e2e
