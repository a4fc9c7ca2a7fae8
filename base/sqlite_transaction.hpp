#pragma once
// One change of a database: begun deferred, committed by `commit`, and rolled back when it is
// left any other way (a failure, an early return, an abandoned operation).

#include "base/sqlite.hpp"

namespace zelto::base::sqlite {

class Transaction {
 public:
  static SqlResult<Transaction> begin(Db& db);

  Transaction(Transaction&& other) noexcept : db_(other.db_) { other.db_ = nullptr; }
  Transaction& operator=(Transaction&&) = delete;
  ~Transaction();

  // A failing commit rolls back too and gives its failure.
  SqlResult<void> commit();

 private:
  explicit Transaction(Db& db) : db_(&db) {}
  void roll_back();

  Db* db_;  // null once ended
};

}  // namespace zelto::base::sqlite
