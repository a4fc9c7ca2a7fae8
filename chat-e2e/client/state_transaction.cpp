#include "chat-e2e/client/state_transaction.hpp"

namespace zelto::chat_e2e {

E2eResult<StateTransaction> StateTransaction::begin(StateConnection& connection) {
  if (auto begun = connection.exec("BEGIN DEFERRED"); !begun.ok()) return begun.take_error();
  return StateTransaction(connection);
}

StateTransaction::~StateTransaction() { roll_back(); }

E2eStatus StateTransaction::commit() {
  auto committed = connection_->exec("COMMIT");
  roll_back();
  return committed;
}

void StateTransaction::roll_back() {
  // SQLite may have ended the transaction itself (a full disk, say); a rollback's own error
  // is dropped so the operation's first error is the one returned.
  if (connection_ && connection_->in_transaction()) (void)connection_->exec("ROLLBACK");
  connection_ = nullptr;
}

}  // namespace zelto::chat_e2e
