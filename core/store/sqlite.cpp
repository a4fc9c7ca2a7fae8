/*
 * Turns SQLite's C calls into owning objects and results that carry a code and a message. A Db
 * opens the connection and makes Statements, either owned by the caller through prepare or kept in
 * its cache through cached. A statement is then bound, stepped until it yields false, and reset
 * before it is used again. Columns are read only while step has just returned true.
 */
#include "core/store/sqlite.hpp"

#include <sqlite3.h>

#include "core/base/secret.hpp"

namespace zelto::core::sqlite {

// The header repeats these numbers so that its users need not include sqlite3.h; a mismatch stops
// the build.
static_assert(code_corrupt == SQLITE_CORRUPT && code_cantopen == SQLITE_CANTOPEN &&
              code_notadb == SQLITE_NOTADB);

namespace {

// The message is that of the connection's latest call, so this must run before anything else uses
// the connection. Without a connection the text comes from the code alone.
Error error_of(sqlite3* db, int code) {
  const char* text = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(code);
  return Error{code, text != nullptr ? text : sqlite3_errstr(code)};
}

}  // namespace

void Statement::Finalize::operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }

Error Statement::last_error() const { return error_of(db_, sqlite3_extended_errcode(db_)); }

SqlResult<void> Statement::bind(int index, std::int64_t value) {
  int rc = sqlite3_bind_int64(statement_.get(), index, value);
  if (rc != SQLITE_OK) return fail(error_of(db_, rc));
  return {};
}

SqlResult<void> Statement::bind_text(int index, std::string_view text) {
  // SQLITE_TRANSIENT makes SQLite copy the text during the call, and the explicit size means the
  // view needs no terminating zero.
  int rc = sqlite3_bind_text64(statement_.get(), index, text.data(), text.size(), SQLITE_TRANSIENT,
                               SQLITE_UTF8);
  if (rc != SQLITE_OK) return fail(error_of(db_, rc));
  return {};
}

SqlResult<void> Statement::bind_blob(int index, std::span<const std::uint8_t> bytes) {
  // A zero-length blob still binds as a blob, not as NULL.
  static constexpr std::uint8_t empty = 0;
  const void* data = bytes.empty() ? &empty : bytes.data();
  int rc = sqlite3_bind_blob64(statement_.get(), index, data, bytes.size(), SQLITE_TRANSIENT);
  if (rc != SQLITE_OK) return fail(error_of(db_, rc));
  return {};
}

SqlResult<void> Statement::bind_null(int index) {
  int rc = sqlite3_bind_null(statement_.get(), index);
  if (rc != SQLITE_OK) return fail(error_of(db_, rc));
  return {};
}

SqlResult<bool> Statement::step() {
  int rc = sqlite3_step(statement_.get());
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  return fail(error_of(db_, sqlite3_extended_errcode(db_)));
}

SqlResult<void> Statement::reset() {
  // sqlite3_reset repeats the error of a failed step, so a failure here may be that earlier one.
  int rc = sqlite3_reset(statement_.get());
  if (rc != SQLITE_OK) return fail(error_of(db_, rc));
  return {};
}

bool Statement::column_is_null(int index) const {
  return sqlite3_column_type(statement_.get(), index) == SQLITE_NULL;
}

std::int64_t Statement::column_int(int index) const {
  return sqlite3_column_int64(statement_.get(), index);
}

std::string Statement::column_text(int index) const {
  const auto* text = sqlite3_column_text(statement_.get(), index);
  // Asked after the text, because fetching it may convert the value to UTF-8 and change its size.
  // NULL comes back as an empty string; column_is_null tells the two apart.
  const int size = sqlite3_column_bytes(statement_.get(), index);
  if (text == nullptr) return {};
  return std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(size));
}

std::vector<std::uint8_t> Statement::column_blob(int index) const {
  const auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(statement_.get(), index));
  const int size = sqlite3_column_bytes(statement_.get(), index);
  if (data == nullptr) return {};
  return std::vector<std::uint8_t>(data, data + size);
}

// With statements still unfinalised, close_v2 puts off the real closing until the last one goes,
// so a prepared Statement may outlive its Db.
void Db::Close::operator()(sqlite3* db) const { sqlite3_close_v2(db); }

SqlResult<Db> Db::open(const std::filesystem::path& path, Create create) {
  sqlite3* raw = nullptr;
  int mode = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
  if (create == Create::yes) mode |= SQLITE_OPEN_CREATE;
  int rc = sqlite3_open_v2(path.c_str(), &raw, mode, nullptr);
  Db db(raw);  // owns the handle even when the opening failed
  if (rc != SQLITE_OK) return fail(error_of(raw, rc));
  sqlite3_extended_result_codes(raw, 1);
  return db;
}

SqlResult<void> Db::exec(std::string_view sql) {
  // A wiped copy: the text may carry a key.
  const SecretString text(sql);
  int rc = sqlite3_exec(db_.get(), text.data(), nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return fail(error_of(db_.get(), sqlite3_extended_errcode(db_.get())));
  return {};
}

SqlResult<Statement> Db::prepare(std::string_view sql) {
  sqlite3_stmt* raw = nullptr;
  // Only the first statement of the text is compiled; the rest is ignored.
  int rc = sqlite3_prepare_v2(db_.get(), sql.data(), static_cast<int>(sql.size()), &raw, nullptr);
  Statement statement(db_.get(), raw);
  if (rc != SQLITE_OK) return fail(error_of(db_.get(), sqlite3_extended_errcode(db_.get())));
  return statement;
}

SqlResult<Statement*> Db::cached(std::string_view sql) {
  auto found = cached_.find(sql);
  if (found == cached_.end()) {
    auto prepared = prepare(sql);
    if (!prepared) return fail(std::move(prepared).error());
    // Map nodes do not move when others are added, so pointers handed out earlier stay valid.
    found = cached_.emplace(std::string(sql), std::move(prepared).value()).first;
  }
  sqlite3_stmt* statement = found->second.raw();
  // The result is ignored, since it would only repeat an old step's failure. Reset keeps bound
  // values, hence the separate clearing. Asking for the same text again resets a statement still
  // being stepped elsewhere.
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
  return &found->second;
}

void Db::busy_timeout_ms(int milliseconds) { sqlite3_busy_timeout(db_.get(), milliseconds); }

bool Db::in_transaction() const { return sqlite3_get_autocommit(db_.get()) == 0; }

}  // namespace zelto::core::sqlite
