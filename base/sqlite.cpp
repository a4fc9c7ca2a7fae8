/*
 * Wraps SQLite connections and prepared statements in owning types whose failures come back as
 * results. A statement is prepared, bound, stepped and read by column; bind errors are held back
 * and reported by the next step. Db also keeps prepared statements by their SQL text: cached()
 * hands out a bare pointer, while use() lends the statement through a handle that resets it and
 * gives it back when destroyed.
 */
#include "base/sqlite.hpp"

#include <sqlite3.h>

#include "base/secret.hpp"

namespace zelto::base::sqlite {

// Callers compare against the wrapper's own constants, so the build stops if one differs from
// SQLite's.
static_assert(code_error == SQLITE_ERROR && code_corrupt == SQLITE_CORRUPT &&
              code_cantopen == SQLITE_CANTOPEN && code_notadb == SQLITE_NOTADB);

namespace {

Error error_of(sqlite3* db, int code) {
  // Without a connection there is no message to ask for, only the general text of the code.
  const char* text = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(code);
  return Error{code, text != nullptr ? text : sqlite3_errstr(code)};
}

// The connection's last failure, as its extended code tells it.
Error last_error(sqlite3* db) {
  return error_of(db, db != nullptr ? sqlite3_extended_errcode(db) : SQLITE_NOMEM);
}

}  // namespace

void Statement::Finalize::operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }

void Statement::note_bind(int rc) {
  // Keeps the first failure of a chain of binds; a later bind that succeeds does not hide it.
  if (rc != SQLITE_OK && bind_failure_ == 0) bind_failure_ = rc;
}

Statement& Statement::bind(int index, std::int64_t value) {
  note_bind(sqlite3_bind_int64(statement_.get(), index, value));
  return *this;
}

Statement& Statement::bind_text(int index, std::string_view text) {
  // SQLITE_TRANSIENT makes SQLite take its own copy, so the caller's text need not outlive this
  // call.
  note_bind(sqlite3_bind_text64(statement_.get(), index, text.data(), text.size(), SQLITE_TRANSIENT,
                                SQLITE_UTF8));
  return *this;
}

Statement& Statement::bind_blob(int index, std::span<const std::uint8_t> bytes) {
  // A null pointer would bind NULL rather than an empty blob.
  static constexpr std::uint8_t empty = 0;
  note_bind(sqlite3_bind_blob64(statement_.get(), index, bytes.empty() ? &empty : bytes.data(),
                                bytes.size(), SQLITE_TRANSIENT));
  return *this;
}

Statement& Statement::bind_null(int index) {
  note_bind(sqlite3_bind_null(statement_.get(), index));
  return *this;
}

SqlResult<bool> Statement::step() {
  // Running after a failed bind would use NULL or an older value for that parameter, so the
  // statement is not stepped at all.
  if (bind_failure_ != 0) return fail(Error{bind_failure_, sqlite3_errstr(bind_failure_)});
  const int rc = sqlite3_step(statement_.get());
  // True means a row is ready for the column functions, false that the statement has finished.
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  return fail(last_error(db_));
}

SqlResult<void> Statement::reset() {
  bind_failure_ = 0;
  // SQLite repeats the error of a failed run here, so an error from reset() may be the one step()
  // already gave. Bound values survive a reset.
  const int rc = sqlite3_reset(statement_.get());
  if (rc != SQLITE_OK) return fail(error_of(db_, rc));
  return {};
}

int Statement::column_type(int index) const { return sqlite3_column_type(statement_.get(), index); }

std::int64_t Statement::column_int(int index) const {
  return sqlite3_column_int64(statement_.get(), index);
}

std::string Statement::column_text(int index) const {
  const auto* text = sqlite3_column_text(statement_.get(), index);
  // Asked after the text, as fetching it may convert the value and change its length. Going by the
  // size also keeps NUL characters inside the text.
  const int size = sqlite3_column_bytes(statement_.get(), index);
  if (text == nullptr) return {};
  return std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(size));
}

std::vector<std::uint8_t> Statement::column_blob(int index) const {
  const auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(statement_.get(), index));
  const int size = sqlite3_column_bytes(statement_.get(), index);
  // SQLite gives a null pointer for an empty blob as well as for NULL, so both come back empty;
  // column_type tells them apart.
  if (data == nullptr) return {};
  return std::vector<std::uint8_t>(data, data + size);
}

WipingVector<std::uint8_t> Statement::column_secret_blob(int index) const {
  const auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(statement_.get(), index));
  const int size = sqlite3_column_bytes(statement_.get(), index);
  if (data == nullptr) return {};
  // Copied straight from SQLite's memory into the wiping vector, with no ordinary vector in
  // between.
  return WipingVector<std::uint8_t>(data, data + size);
}

// With statements still open, the v2 close puts off releasing the connection until the last of
// them is finalised, so the order of destruction does not matter here.
void Db::Close::operator()(sqlite3* db) const { sqlite3_close_v2(db); }

SqlResult<Db> Db::open(const std::filesystem::path& path, Create create) {
  const std::string& name = path.native();
  // SQLite reads the name up to its first NUL, which would open another file.
  if (name.find('\0') != std::string::npos) {
    return fail(Error{SQLITE_CANTOPEN, "the path holds a NUL character"});
  }
  sqlite3* raw = nullptr;
  int mode = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
  // Without this flag a missing file is an error and is not created.
  if (create == Create::yes) mode |= SQLITE_OPEN_CREATE;
  const int rc = sqlite3_open_v2(name.c_str(), &raw, mode, nullptr);
  Db db(raw);  // owns the handle even when the opening failed
  if (rc != SQLITE_OK) return fail(error_of(raw, rc));
  sqlite3_extended_result_codes(raw, 1);
  return db;
}

SqlResult<void> Db::exec(std::string_view sql) {
  // sqlite3_exec needs a NUL-terminated string, which a view does not promise. The copy is wiped
  // because the SQL may itself carry a key.
  const SecretString text(sql);
  if (sqlite3_exec(db_.get(), text.data(), nullptr, nullptr, nullptr) != SQLITE_OK) {
    return fail(last_error(db_.get()));
  }
  return {};
}

SqlResult<Statement> Db::prepare(std::string_view sql) {
  // The length is passed along, so the text needs no NUL. Only its first statement is compiled,
  // and anything after that is ignored.
  sqlite3_stmt* raw = nullptr;
  const int rc =
      sqlite3_prepare_v2(db_.get(), sql.data(), static_cast<int>(sql.size()), &raw, nullptr);
  Statement statement(db_.get(), raw);  // finalises what a failed preparation left
  if (rc != SQLITE_OK) return fail(last_error(db_.get()));
  return statement;
}

SqlResult<Db::Kept*> Db::kept(std::string_view sql) {
  auto found = cached_.find(sql);
  if (found == cached_.end()) {
    ZELTO_TRY(Statement prepared, prepare(sql));
    // Reached only when the preparation succeeded, so a failing text leaves no entry. Pointers to
    // entries are handed out, so the container must keep them in place as it grows.
    found = cached_.emplace(std::string(sql), Kept{std::move(prepared)}).first;
  }
  return &found->second;
}

// Does not look at in_use, so a caller must be done with the statement before the same text is
// requested again: the second request resets it.
SqlResult<Statement*> Db::cached(std::string_view sql) {
  ZELTO_TRY(Kept * kept_statement, kept(sql));
  Statement& statement = kept_statement->statement;
  statement.bind_failure_ = 0;
  // The result is ignored, as it would only repeat an error of the previous run.
  sqlite3_reset(statement.raw());
  sqlite3_clear_bindings(statement.raw());
  return &statement;
}

SqlResult<CachedStatement> Db::use(std::string_view sql) {
  ZELTO_TRY(Kept * kept_statement, kept(sql));
  // The same SQL is already running, for instance in an outer loop over its rows. Resetting it
  // would break that loop, so this caller gets a statement of its own, finalised with the handle.
  if (kept_statement->in_use) {
    ZELTO_TRY(Statement own, prepare(sql));
    return CachedStatement(std::move(own));
  }
  // Left reset and cleared by its last use, or by `cached`'s callers, who reset it when done.
  Statement& statement = kept_statement->statement;
  statement.bind_failure_ = 0;
  sqlite3_reset(statement.raw());
  sqlite3_clear_bindings(statement.raw());
  // Set after the last step that can fail, so an error cannot leave the entry marked as taken.
  kept_statement->in_use = true;
  return CachedStatement(&statement, &kept_statement->in_use);
}

// An owned statement lives inside the handle, so the pointer must be aimed at the new object's
// copy; own_ has to be initialised before statement_ reads it. A borrowed statement keeps its
// address.
CachedStatement::CachedStatement(CachedStatement&& other) noexcept
    : own_(std::move(other.own_)),
      statement_(own_ ? &*own_ : other.statement_),
      in_use_(other.in_use_) {
  other.own_.reset();
  // A null statement makes the old handle's destructor do nothing, so the loan is returned once.
  other.statement_ = nullptr;
  other.in_use_ = nullptr;
}

CachedStatement::~CachedStatement() {
  if (!statement_) return;
  // Ends a run that stopped before its last row, which would otherwise keep its read transaction
  // open. Clearing the bindings lets go of the bound values before the entry is marked free.
  sqlite3_reset(statement_->raw());
  sqlite3_clear_bindings(statement_->raw());
  statement_->bind_failure_ = 0;
  if (in_use_) *in_use_ = false;
}

SqlResult<void> Db::busy_timeout_ms(int milliseconds) {
  if (sqlite3_busy_timeout(db_.get(), milliseconds) != SQLITE_OK) {
    return fail(last_error(db_.get()));
  }
  return {};
}

// SQLite turns autocommit off at BEGIN and on again at COMMIT or ROLLBACK.
bool Db::in_transaction() const { return sqlite3_get_autocommit(db_.get()) == 0; }

std::int64_t Db::last_insert_rowid() const { return sqlite3_last_insert_rowid(db_.get()); }

std::int64_t Db::total_changes() const { return sqlite3_total_changes(db_.get()); }

void Db::release_cache() { sqlite3_db_release_memory(db_.get()); }

std::int64_t Db::cache_bytes() const {
  int current = 0;
  int highest = 0;
  // SQLite insists on a place for the high-water mark, though for this counter it is always 0. If
  // the call fails, current stays 0.
  sqlite3_db_status(db_.get(), SQLITE_DBSTATUS_CACHE_USED, &current, &highest, 0);
  return current;
}

}  // namespace zelto::base::sqlite
