/*
 * Connects the engine's inbox and sending code to the history store, adding the account's user id
 * and key to each call.
 */
#include "core/e2e/local_history.hpp"

#include "core/e2e/history/history_errors.hpp"
#include "core/e2e/history/history_store.hpp"
#include "core/e2e/history/target_summary.hpp"
#include "core/store/history_rows.hpp"

namespace zelto::e2e {

core::CoreResult<std::optional<chat_e2e::PolicyTarget>> LocalHistory::target_summary(
    const core::Uuid& message_id, const core::Uuid& conversation_id) {
  // The lookup uses the message id alone; the conversation id only goes into the summary. A store
  // failure is an error, while a message that is not stored is a success holding an empty
  // optional.
  auto row = core::store_get_message(store_, user_, key_.view(), message_id);
  if (!row) return core::fail(e2e_local_db_error(row.error()));
  if (!*row) return std::optional<chat_e2e::PolicyTarget>();
  return std::optional<chat_e2e::PolicyTarget>(
      e2e_policy_target(e2e_target_summary(**row, conversation_id)));
}

core::CoreResult<bool> LocalHistory::store(const InboxHistoryItem& item) {
  const HistoryAccount account{store_, user_, key_.view()};
  const DecryptedItem decrypted{item.conversation_id, item.message_id, item.seq,  item.changed_seq,
                                item.sender,          item.created_at, item.body, item.own_copy};
  return e2e_store_inbox_messages(account, decrypted);
}

// The key is cloned, so the returned object does not depend on `state` staying alive.
LocalHistory e2e_local_history(E2eEngine& engine, const EngineState& state) {
  return LocalHistory(engine.local_store(), state.user_id, state.account_secret.clone());
}

}  // namespace zelto::e2e
