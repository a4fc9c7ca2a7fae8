/*
 * Empties stored message bodies in one transaction, either for a list of ids or for a chat up to a
 * position, and hands those bodies back. The scope variant picks `hide` or `clear`. Both collect
 * bodies through `read_bodies` before their update sets the column to NULL, because afterwards
 * there is nothing left to read. The shared vector reaches the caller only once COMMIT has
 * succeeded, so no body is reported for a row that still holds it.
 */
#include "core/store/stored_deletions.hpp"

#include <sqlite3.h>

#include <string_view>
#include <type_traits>

#include "core/base/error.hpp"

namespace zelto::core {

namespace {

constexpr std::string_view hidden_body_sql =
    "SELECT body FROM e2e_message WHERE id = ?1 AND body IS NOT NULL";
// Has no condition on `deleted` or `hidden`: a row hidden earlier still matches and counts as
// changed, and `hide` relies on that to tell an existing row from a missing one.
constexpr std::string_view hide_sql =
    "UPDATE e2e_message SET body = NULL, search_key = '', deleted = 1, hidden = 1 WHERE id = ?1";
// The row exists to occupy the id, so that a later insert of the same message hits the conflict
// and does nothing; `hidden` = 1 keeps it out of pages.
constexpr std::string_view tombstone_sql =
    "INSERT INTO e2e_message (id, conversation_id, seq, sender, created_at_ms, body, deleted, "
    "hidden) VALUES (?1, ?2, 0, '', 0, NULL, 1, 1) ON CONFLICT (id) DO NOTHING";
// With 40 stored, a call with 25 leaves 40 and a call with 60 raises it to 60.
constexpr std::string_view raise_cleared_sql =
    "INSERT INTO e2e_cleared (conversation_id, seq) VALUES (?1, ?2) "
    "ON CONFLICT (conversation_id) DO UPDATE SET seq = max(seq, excluded.seq)";
constexpr std::string_view cleared_bodies_sql =
    "SELECT body FROM e2e_message WHERE conversation_id = ?1 AND seq <= ?2 AND body IS NOT NULL";
constexpr std::string_view clear_sql =
    "UPDATE e2e_message SET body = NULL, search_key = '', deleted = 1, hidden = 1 "
    "WHERE conversation_id = ?1 AND seq <= ?2";

// A cached statement, reset when the use ends so it holds no read open.
class Use {
 public:
  explicit Use(base::sqlite::Statement* statement) : statement_(statement) {}
  Use(const Use&) = delete;
  Use& operator=(const Use&) = delete;
  // The result is dropped because a destructor can't return it, and a failed step has already been
  // reported by whoever ran it. Without the reset, SQLite would refuse to bind new values for the
  // next id.
  ~Use() { (void)statement_->reset(); }
  base::sqlite::Statement& operator*() const { return *statement_; }
  base::sqlite::Statement* operator->() const { return statement_; }

 private:
  base::sqlite::Statement* statement_;
};

base::sqlite::SqlResult<void> read_bodies(base::sqlite::Statement& statement,
                                          StoredBodies& bodies) {
  for (;;) {
    auto row = statement.step();
    if (!row) return fail(std::move(row).error());
    if (!*row) return {};
    // Checked before the read because SQLite would silently convert text or a number to bytes. The
    // queries already filter out NULL, so a row that fails here is malformed, and the whole
    // deletion fails with it.
    if (statement.column_type(0) != SQLITE_BLOB) {
      return fail(base::sqlite::Error{0, "a stored body is not a blob"});
    }
    bodies.push_back(statement.column_blob(0));
  }
}

base::sqlite::SqlResult<void> hide(base::sqlite::Db& db, const Uuid& conversation_id,
                                   const std::vector<Uuid>& ids, StoredBodies& bodies) {
  auto body_of = db.cached(hidden_body_sql);
  if (!body_of) return fail(std::move(body_of).error());
  auto hiding = db.cached(hide_sql);
  if (!hiding) return fail(std::move(hiding).error());
  auto burying = db.cached(tombstone_sql);
  if (!burying) return fail(std::move(burying).error());
  const std::string chat = conversation_id.to_string();
  for (const Uuid& id : ids) {
    const std::string text = id.to_string();
    {
      // The block ends the read before the update touches the same row. A message that is already
      // emptied yields no row, so its body is not reported twice.
      Use read(*body_of);
      read->bind_text(1, text);
      if (auto done = read_bodies(*read, bodies); !done) return done;
    }
    {
      Use update(*hiding);
      update->bind_text(1, text);
      if (auto step = update->step(); !step) return fail(std::move(step).error());
    }
    // SQLite keeps this count for the latest completed INSERT, UPDATE or DELETE, so it must be
    // read before the tombstone insert. Zero means no row has the id. If an unknown id is listed
    // twice, the second pass updates the tombstone made by the first and inserts nothing.
    if (sqlite3_changes(db.raw()) > 0) continue;
    Use insert(*burying);
    insert->bind_text(1, text);
    insert->bind_text(2, chat);
    if (auto step = insert->step(); !step) return fail(std::move(step).error());
  }
  return {};
}

base::sqlite::SqlResult<void> run_for_chat(base::sqlite::Statement& statement,
                                           const std::string& chat, std::int64_t seq) {
  statement.bind_text(1, chat);
  statement.bind(2, seq);
  auto step = statement.step();
  if (!step) return fail(std::move(step).error());
  return {};
}

base::sqlite::SqlResult<void> clear(base::sqlite::Db& db, const Uuid& conversation_id,
                                    std::int64_t seq, StoredBodies& bodies) {
  const std::string chat = conversation_id.to_string();
  auto raise = db.prepare(raise_cleared_sql);
  if (!raise) return fail(std::move(raise).error());
  if (auto raised = run_for_chat(*raise, chat, seq); !raised) return raised;
  {
    auto cached = db.cached(cleared_bodies_sql);
    if (!cached) return fail(std::move(cached).error());
    Use read(*cached);
    read->bind_text(1, chat);
    read->bind(2, seq);
    if (auto done = read_bodies(*read, bodies); !done) return done;
  }
  auto emptying = db.prepare(clear_sql);
  if (!emptying) return fail(std::move(emptying).error());
  return run_for_chat(*emptying, chat, seq);
}

}  // namespace

base::sqlite::SqlResult<StoredBodies> stored_apply_deletions(base::sqlite::Db& db,
                                                             const Uuid& conversation_id,
                                                             const DeletionScope& scope) {
  // SQLite refuses BEGIN inside an open transaction, so the caller must not have one. That failure
  // returns here, before the ROLLBACK below could end the caller's own transaction.
  if (auto begun = db.exec("BEGIN DEFERRED"); !begun) return fail(std::move(begun).error());
  StoredBodies bodies;
  auto changed = std::visit(
      [&](const auto& what) -> base::sqlite::SqlResult<void> {
        using T = std::decay_t<decltype(what)>;
        if constexpr (std::is_same_v<T, HiddenMessages>) {
          return hide(db, conversation_id, what.ids, bodies);
        } else {
          return clear(db, conversation_id, what.seq, bodies);
        }
      },
      scope);
  if (changed) {
    // A COMMIT that fails, for instance because the database is busy, can leave the transaction
    // open, so its error falls through to the rollback.
    if (auto committed = db.exec("COMMIT"); committed)
      return bodies;
    else
      changed = fail(std::move(committed).error());
  }
  // Some errors make SQLite roll back by itself, hence the test first. The rollback's own result
  // is ignored so that the first error is the one returned.
  if (db.in_transaction()) (void)db.exec("ROLLBACK");
  return fail(std::move(changed).error());
}

}  // namespace zelto::core
