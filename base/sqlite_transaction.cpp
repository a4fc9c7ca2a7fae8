#include "base/sqlite_transaction.hpp"

namespace zelto::base::sqlite {

SqlResult<Transaction> Transaction::begin(Db& db) {
  ZELTO_TRY_VOID(db.exec("BEGIN DEFERRED"));
  return Transaction(db);
}

Transaction::~Transaction() { roll_back(); }

SqlResult<void> Transaction::commit() {
  auto committed = db_->exec("COMMIT");
  roll_back();
  return committed;
}

void Transaction::roll_back() {
  // SQLite may have ended the transaction itself (a full disk, say); a rollback's own error
  // is dropped so the operation's first error is the one returned.
  if (db_ && db_->in_transaction()) (void)db_->exec("ROLLBACK");
  db_ = nullptr;
}

}  // namespace zelto::base::sqlite
