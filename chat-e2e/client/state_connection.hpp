#pragma once
// The state database's one connection and its statements, closed and finalised by their
// destructors; every SQLite failure becomes the client's database failure.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "chat-e2e/crypto/secret_bytes.hpp"
#include "chat-e2e/formats/e2e_result.hpp"

struct sqlite3;
struct sqlite3_stmt;

namespace zelto::chat_e2e {

class StateStatement {
 public:
  // Parameters are numbered from 1; text and bytes are copied.
  StateStatement& bind(int index, std::int64_t value);
  StateStatement& bind_text(int index, std::string_view text);
  StateStatement& bind_blob(int index, std::span<const std::uint8_t> bytes);

  // True while a row is available, false once done. A failed bind shows here.
  E2eResult<bool> step();

  // SQLite's storage class of the column (SQLITE_INTEGER, SQLITE_BLOB, SQLITE_NULL, ...).
  int column_type(int index) const;
  std::int64_t column_int(int index) const;
  std::string column_text(int index) const;
  std::vector<std::uint8_t> column_blob(int index) const;
  // For key material: the copy is wiped when released.
  crypto::SecretBytes column_secret_blob(int index) const;

 private:
  friend class StateConnection;
  struct Finalize {
    void operator()(sqlite3_stmt* statement) const;
  };
  StateStatement(sqlite3* db, sqlite3_stmt* statement) : db_(db), statement_(statement) {}
  void note(int rc);

  sqlite3* db_;
  std::unique_ptr<sqlite3_stmt, Finalize> statement_;
  int bind_failure_ = 0;
};

class StateConnection {
 public:
  // Read-write, created when missing, without SQLite's own mutex: the engine serialises calls.
  static E2eResult<StateConnection> open(const std::filesystem::path& path);

  // Every statement of the text in order, stopping at the first failure.
  E2eStatus exec(std::string_view sql);
  E2eResult<StateStatement> prepare(std::string_view sql);
  // Waits up to this long on another connection's lock; an API call, so it runs no statement.
  E2eStatus busy_timeout_ms(int milliseconds);
  bool in_transaction() const;
  // The row id the last INSERT on this connection gave.
  std::int64_t last_insert_rowid() const;
  // The primary result code of the last failure on this connection.
  int last_primary_code() const;

 private:
  struct Close {
    void operator()(sqlite3* db) const;
  };
  explicit StateConnection(sqlite3* db) : db_(db) {}

  std::unique_ptr<sqlite3, Close> db_;
};

E2eError database_failure(sqlite3* db);

}  // namespace zelto::chat_e2e
