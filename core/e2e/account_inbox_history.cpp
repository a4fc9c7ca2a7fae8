/*
 * Connects the inbox drain to the account's stored history: one method looks up a message for the
 * policy, the other stores an item that passed it. Both work through the same account_.
 */
#include "core/e2e/account_inbox_history.hpp"

#include "core/e2e/history/decrypted_item.hpp"
#include "core/e2e/history/history_errors.hpp"
#include "core/e2e/history/history_store.hpp"
#include "core/e2e/history/target_summary.hpp"
#include "core/store/history_rows.hpp"

namespace zelto::e2e {

core::CoreResult<std::optional<chat_e2e::PolicyTarget>> AccountInboxHistory::target_summary(
    const core::Uuid& message_id, const core::Uuid& conversation_id) {
  auto row = core::store_get_message(account_.store, account_.user, account_.key, message_id);
  if (!row) return core::fail(e2e_local_db_error(row.error()));
  // A message that is not stored is a success with an empty value, so callers must tell it apart
  // from a database error.
  if (!*row) return std::optional<chat_e2e::PolicyTarget>();
  return std::optional<chat_e2e::PolicyTarget>(
      e2e_policy_target(e2e_target_summary(**row, conversation_id)));
}

core::CoreResult<bool> AccountInboxHistory::store(const InboxHistoryItem& item) {
  // Filled by position, so this order must follow the fields of DecryptedItem.
  DecryptedItem decrypted{item.conversation_id, item.message_id, item.seq, item.changed_seq,
                          item.sender,          item.created_at, item.body};
  return e2e_store_inbox_messages(account_, decrypted);
}

}  // namespace zelto::e2e
