/*
 * Wraps SQLite's C calls so that they return results instead of codes to be checked by hand. A
 * connection is opened, then runs whole texts through exec or compiles one statement through
 * prepare. A statement is bound by chained calls, stepped, and read by column while a row is
 * current. Bind errors are held back until step, which is why the bind calls can be chained
 * without a check between them. Statements keep the raw handle of their connection to fetch error
 * messages from it.
 */
#include "chat-e2e/client/state_connection.hpp"

#include <sqlite3.h>

#include "chat-e2e/crypto/secret_bytes.hpp"

namespace zelto::chat_e2e {

// SQLite leaves the handle null when it cannot allocate one, so a null here is reported as out of
// memory. Otherwise the text is that of the latest failure on the handle, so call this before any
// other call on it.
E2eError database_failure(sqlite3* db) {
  return E2eError::database_failure(db ? sqlite3_errmsg(db) : sqlite3_errstr(SQLITE_NOMEM));
}

void StateStatement::Finalize::operator()(sqlite3_stmt* statement) const {
  sqlite3_finalize(statement);
}

// Keeps the first failure: if binding index 9 fails and index 1 then succeeds, the statement still
// refuses to run.
void StateStatement::note(int rc) {
  if (rc != SQLITE_OK && bind_failure_ == 0) bind_failure_ = rc;
}

StateStatement& StateStatement::bind(int index, std::int64_t value) {
  note(sqlite3_bind_int64(statement_.get(), index, value));
  return *this;
}

StateStatement& StateStatement::bind_text(int index, std::string_view text) {
  note(sqlite3_bind_text64(statement_.get(), index, text.data(), text.size(), SQLITE_TRANSIENT,
                           SQLITE_UTF8));
  return *this;
}

StateStatement& StateStatement::bind_blob(int index, std::span<const std::uint8_t> bytes) {
  // A null pointer would bind NULL rather than an empty blob.
  static constexpr std::uint8_t empty = 0;
  note(sqlite3_bind_blob64(statement_.get(), index, bytes.empty() ? &empty : bytes.data(),
                           bytes.size(), SQLITE_TRANSIENT));
  return *this;
}

// A failed bind is reported from its stored code, because later calls on the connection may have
// replaced its message. The statement is then not run, so no row is written with a parameter
// missing.
E2eResult<bool> StateStatement::step() {
  if (bind_failure_ != 0) return E2eError::database_failure(sqlite3_errstr(bind_failure_));
  const int rc = sqlite3_step(statement_.get());
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  return database_failure(db_);
}

// Ask before reading the column: column_text on a number or blob may convert the value, after
// which SQLite leaves the type undefined.
int StateStatement::column_type(int index) const {
  return sqlite3_column_type(statement_.get(), index);
}

std::int64_t StateStatement::column_int(int index) const {
  return sqlite3_column_int64(statement_.get(), index);
}

// The length is taken after the text call, since that call may convert the value and change its
// size. Using it keeps NUL characters inside the text. NULL and empty text both come back as an
// empty string.
std::string StateStatement::column_text(int index) const {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_.get(), index));
  return text ? std::string(text,
                            static_cast<std::size_t>(sqlite3_column_bytes(statement_.get(), index)))
              : std::string();
}

// SQLite gives a null pointer for a zero-length blob as well as for NULL, so both become an empty
// vector; column_type tells them apart.
std::vector<std::uint8_t> StateStatement::column_blob(int index) const {
  const auto* bytes =
      static_cast<const std::uint8_t*>(sqlite3_column_blob(statement_.get(), index));
  const auto size = static_cast<std::size_t>(sqlite3_column_bytes(statement_.get(), index));
  return bytes ? std::vector<std::uint8_t>(bytes, bytes + size) : std::vector<std::uint8_t>();
}

crypto::SecretBytes StateStatement::column_secret_blob(int index) const {
  const auto* bytes =
      static_cast<const std::uint8_t*>(sqlite3_column_blob(statement_.get(), index));
  const auto size = static_cast<std::size_t>(sqlite3_column_bytes(statement_.get(), index));
  return bytes ? crypto::SecretBytes(bytes, bytes + size) : crypto::SecretBytes();
}

// The v2 close waits for statements not yet finalised, so a statement may be destroyed after its
// connection.
void StateConnection::Close::operator()(sqlite3* db) const { sqlite3_close_v2(db); }

E2eResult<StateConnection> StateConnection::open(const std::filesystem::path& path) {
  const std::string& name = path.native();
  // SQLite reads the name up to its first NUL, which would open another file.
  if (name.find('\0') != std::string::npos) {
    return E2eError::database_failure("the path holds a NUL character");
  }
  sqlite3* raw = nullptr;
  const int rc =
      sqlite3_open_v2(name.c_str(), &raw,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  // Takes ownership before the result is checked: a failed open usually still yields a handle,
  // which holds the message and must be closed.
  StateConnection connection(raw);
  if (rc != SQLITE_OK) return database_failure(raw);
  // Makes later errors carry the detailed code, which last_primary_code cuts back.
  sqlite3_extended_result_codes(raw, 1);
  return connection;
}

E2eStatus StateConnection::exec(std::string_view sql) {
  // Wiped when done: the key statement carries the key.
  std::vector<char, crypto::WipingAllocator<char>> text(sql.begin(), sql.end());
  // sqlite3_exec reads up to a NUL, which a string_view does not promise.
  text.push_back('\0');
  if (sqlite3_exec(db_.get(), text.data(), nullptr, nullptr, nullptr) != SQLITE_OK) {
    return database_failure(db_.get());
  }
  return {};
}

// Compiles the first statement of the text; anything after it is ignored, as no tail pointer is
// passed.
E2eResult<StateStatement> StateConnection::prepare(std::string_view sql) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db_.get(), sql.data(), static_cast<int>(sql.size()), &statement,
                         nullptr) != SQLITE_OK) {
    sqlite3_finalize(statement);
    return database_failure(db_.get());
  }
  return StateStatement(db_.get(), statement);
}

E2eStatus StateConnection::busy_timeout_ms(int milliseconds) {
  if (sqlite3_busy_timeout(db_.get(), milliseconds) != SQLITE_OK) {
    return database_failure(db_.get());
  }
  return {};
}

std::int64_t StateConnection::last_insert_rowid() const {
  return sqlite3_last_insert_rowid(db_.get());
}

// SQLite turns autocommit off at BEGIN and on again when the transaction ends, including when it
// rolls back by itself.
bool StateConnection::in_transaction() const { return sqlite3_get_autocommit(db_.get()) == 0; }

// The low byte is the primary code: 517 (SQLITE_BUSY_SNAPSHOT) & 0xff gives 5 (SQLITE_BUSY).
int StateConnection::last_primary_code() const { return sqlite3_errcode(db_.get()) & 0xff; }

}  // namespace zelto::chat_e2e
