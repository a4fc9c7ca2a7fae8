#pragma once
// A small owning wrapper over the SQLite (SQLCipher) C interface: a connection and its prepared
// statements, closed and finalised by their destructors. The C types stay in the .cpp.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/result.hpp"

struct sqlite3;
struct sqlite3_stmt;

namespace zelto::core::sqlite {

struct Error {
  int code = 0;  // the extended result code
  std::string message;
  // The primary result code (SQLITE_NOTADB, SQLITE_CORRUPT...).
  int primary() const { return code & 0xff; }
};

template <class T>
using SqlResult = Result<T, Error>;

// Result codes the callers sort failures by, mirroring the C constants.
inline constexpr int code_corrupt = 11;
inline constexpr int code_cantopen = 14;
inline constexpr int code_notadb = 26;

class Statement {
 public:
  Statement(Statement&&) noexcept = default;
  Statement& operator=(Statement&&) noexcept = default;

  // Parameters are numbered from 1.
  SqlResult<void> bind(int index, std::int64_t value);
  SqlResult<void> bind_text(int index, std::string_view text);
  // The bytes are copied, so the span need not outlive the call.
  SqlResult<void> bind_blob(int index, std::span<const std::uint8_t> bytes);
  SqlResult<void> bind_null(int index);

  // True while a row is available, false once done.
  SqlResult<bool> step();
  SqlResult<void> reset();

  bool column_is_null(int index) const;
  std::int64_t column_int(int index) const;
  std::string column_text(int index) const;
  std::vector<std::uint8_t> column_blob(int index) const;

  // For readers that need what the wrapper does not tell, such as a column's storage class.
  sqlite3_stmt* raw() const { return statement_.get(); }

 private:
  friend class Db;
  struct Finalize {
    void operator()(sqlite3_stmt* statement) const;
  };
  Statement(sqlite3* db, sqlite3_stmt* statement) : db_(db), statement_(statement) {}
  Error last_error() const;

  sqlite3* db_ = nullptr;
  std::unique_ptr<sqlite3_stmt, Finalize> statement_;
};

class Db {
 public:
  enum class Create : bool { no, yes };

  // Read-write, without SQLite's own mutex: a connection is only ever used under one lock.
  static SqlResult<Db> open(const std::filesystem::path& path, Create create = Create::no);

  Db(Db&&) noexcept = default;
  Db& operator=(Db&&) noexcept = default;

  // Runs every statement of the text in order, stopping at the first failure.
  SqlResult<void> exec(std::string_view sql);
  SqlResult<Statement> prepare(std::string_view sql);
  // The statement of `sql`, prepared on its first use and kept while the connection is open;
  // handed out reset and with its parameters cleared. Whoever steps it resets it when done, so
  // that it holds no read open.
  SqlResult<Statement*> cached(std::string_view sql);
  void busy_timeout_ms(int milliseconds);
  // Whether a transaction is open (not in autocommit mode).
  bool in_transaction() const;

  sqlite3* raw() const { return db_.get(); }

 private:
  struct Close {
    void operator()(sqlite3* db) const;
  };
  explicit Db(sqlite3* db) : db_(db) {}

  std::unique_ptr<sqlite3, Close> db_;
  // Declared after the connection, so its statements are finalised first.
  std::map<std::string, Statement, std::less<>> cached_;
};

}  // namespace zelto::core::sqlite
