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

#include "base/sqlite_error.hpp"
#include "base/wiping_allocator.hpp"

struct sqlite3;
struct sqlite3_stmt;

namespace zelto::base::sqlite {

class Statement {
 public:
  Statement(Statement&&) noexcept = default;
  Statement& operator=(Statement&&) noexcept = default;

  // Parameters are numbered from 1; text and bytes are copied, so they need not outlive the
  // call. The binds chain; the first one that fails shows at step(), which then runs nothing.
  Statement& bind(int index, std::int64_t value);
  Statement& bind_text(int index, std::string_view text);
  Statement& bind_blob(int index, std::span<const std::uint8_t> bytes);
  Statement& bind_null(int index);

  // True while a row is available, false once done.
  SqlResult<bool> step();
  // Back to before the first step, the bindings kept; a failed bind is forgotten.
  SqlResult<void> reset();

  // SQLite's storage class of the column (SQLITE_INTEGER, SQLITE_BLOB, SQLITE_NULL, ...).
  int column_type(int index) const;
  std::int64_t column_int(int index) const;
  std::string column_text(int index) const;
  std::vector<std::uint8_t> column_blob(int index) const;
  // For key material: the copy is wiped when released.
  WipingVector<std::uint8_t> column_secret_blob(int index) const;

  // For readers that need what the wrapper does not tell.
  sqlite3_stmt* raw() const { return statement_.get(); }

 private:
  friend class Db;
  friend class CachedStatement;
  struct Finalize {
    void operator()(sqlite3_stmt* statement) const;
  };
  Statement(sqlite3* db, sqlite3_stmt* statement) : db_(db), statement_(statement) {}
  void note_bind(int rc);

  sqlite3* db_ = nullptr;
  std::unique_ptr<sqlite3_stmt, Finalize> statement_;
  int bind_failure_ = 0;  // the result code of the first failed bind
};

// A cached statement for the length of one use: it comes reset with nothing bound and goes
// back reset with its parameters cleared, so that it holds no read open and no copy of what was
// bound (a key, a group's secrets) outlives the use. Asked for again while in use (a caller's
// callee running the same SQL), it is prepared afresh for that use alone.
class CachedStatement {
 public:
  CachedStatement(CachedStatement&& other) noexcept;
  CachedStatement& operator=(CachedStatement&&) = delete;
  ~CachedStatement();

  Statement& operator*() const { return *statement_; }
  Statement* operator->() const { return statement_; }

 private:
  friend class Db;
  CachedStatement(Statement* kept, bool* in_use) : statement_(kept), in_use_(in_use) {}
  explicit CachedStatement(Statement own) : own_(std::move(own)), statement_(&*own_) {}

  std::optional<Statement> own_;  // prepared for this use, when the kept one was in use
  Statement* statement_ = nullptr;
  bool* in_use_ = nullptr;
};

class Db {
 public:
  enum class Create : bool { no, yes };

  // Read-write, without SQLite's own mutex: a connection is only ever used under one lock (or
  // by one caller that serialises its calls).
  static SqlResult<Db> open(const std::filesystem::path& path, Create create = Create::no);

  Db(Db&&) noexcept = default;
  Db& operator=(Db&&) noexcept = default;

  // Runs every statement of the text in order, stopping at the first failure. The text is
  // copied into wiped memory: it may carry a key.
  SqlResult<void> exec(std::string_view sql);
  SqlResult<Statement> prepare(std::string_view sql);
  // The statement of `sql`, prepared on its first use and kept while the connection is open;
  // handed out reset and with its parameters cleared. Whoever steps it resets it when done, so
  // that it holds no read open.
  SqlResult<Statement*> cached(std::string_view sql);
  // The statement of `sql` kept as `cached` keeps it, for one use.
  SqlResult<CachedStatement> use(std::string_view sql);
  // Waits up to this long on another connection's lock; an API call, so it runs no statement.
  SqlResult<void> busy_timeout_ms(int milliseconds);
  // Whether a transaction is open (not in autocommit mode).
  bool in_transaction() const;
  // The row id the last INSERT on this connection gave.
  std::int64_t last_insert_rowid() const;
  // The rows written by the statements this connection has run since it opened, triggers' too.
  std::int64_t total_changes() const;
  // Frees the pages of the connection's cache that no statement holds, for after a read or write
  // of a large value whose pages no later query reuses.
  void release_cache();
  // The bytes the connection's cache holds now.
  std::int64_t cache_bytes() const;

  sqlite3* raw() const { return db_.get(); }

 private:
  struct Close {
    void operator()(sqlite3* db) const;
  };
  explicit Db(sqlite3* db) : db_(db) {}

  std::unique_ptr<sqlite3, Close> db_;
  struct Kept {
    Statement statement;
    bool in_use = false;
  };
  SqlResult<Kept*> kept(std::string_view sql);

  // Declared after the connection, so its statements are finalised first.
  std::map<std::string, Kept, std::less<>> cached_;
};

}  // namespace zelto::base::sqlite
