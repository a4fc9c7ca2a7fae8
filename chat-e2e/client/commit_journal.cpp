/*
 * Keeps outgoing commits and messages in outbox tables until their outcome is known. A journaled
 * commit is settled by client_commit_accepted or client_commit_refused, which change the stored
 * group and delete the journal row in one transaction. A row in e2e_rejoin switches both to
 * another path, where there is no pending commit to merge or clear. Messages are listed by id,
 * their plaintext is fetched one at a time, and each is deleted once done.
 */
#include "chat-e2e/client/commit_journal.hpp"

#include <sqlite3.h>

#include "base/sqlite_transaction.hpp"
#include "chat-e2e/client/chat_groups.hpp"
#include "chat-e2e/client/mls_storage.hpp"

namespace zelto::chat_e2e {
namespace {

E2eStatus run(base::sqlite::Statement& statement) {
  ZELTO_TRY_VOID(statement.step());
  return {};
}

// A table name cannot be a bound parameter in SQL, so it is joined into the text. Callers must
// pass only fixed names, as the literals below are, and never outside input.
E2eStatus delete_rows(E2eClient& client, const char* table, crypto::BytesView group_id) {
  ZELTO_TRY(auto remove,
            client.conn.use(std::string("DELETE FROM ") + table + " WHERE group_id = ?1"));
  return run(remove->bind_blob(1, group_id));
}

}  // namespace

// Opens no transaction of its own. A caller that needs this row and the group's pending commit to
// be saved together must hold one around both.
E2eStatus client_journal_commit(E2eClient& client, crypto::BytesView group_id, std::uint64_t epoch,
                                crypto::BytesView commit_msg,
                                std::optional<crypto::BytesView> welcome,
                                std::optional<crypto::BytesView> group_info) {
  ZELTO_TRY(auto row, client.conn.use("INSERT OR REPLACE INTO e2e_outbox_commit "
                                      "(group_id, epoch, commit_msg, welcome, group_info, "
                                      "created_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6)"));
  row->bind_blob(1, group_id).bind(2, static_cast<std::int64_t>(epoch)).bind_blob(3, commit_msg);
  // An absent part is not bound, and SQLite treats a parameter without a binding as NULL, which
  // the reader below turns back into an empty optional.
  if (welcome) row->bind_blob(4, *welcome);
  if (group_info) row->bind_blob(5, *group_info);
  row->bind(6, client.now_ms());
  return run(*row);
}

E2eResult<std::vector<OutboxCommit>> client_outbox_commit_rows(
    E2eClient& client, std::optional<crypto::BytesView> group_id) {
  // Without a group id ?1 stays NULL and the first condition lets every row through. Commits of
  // the same millisecond fall back to rowid order.
  ZELTO_TRY(auto rows,
            client.conn.prepare(
                "SELECT group_id, epoch, commit_msg, welcome, group_info FROM e2e_outbox_commit "
                "WHERE ?1 IS NULL OR group_id = ?1 ORDER BY created_at, rowid"));
  if (group_id) rows.bind_blob(1, *group_id);
  std::vector<OutboxCommit> out;
  for (;;) {
    ZELTO_TRY(auto next, rows.step());
    if (!next) break;
    // SQLite does not hold a column to its declared type by default, and its column readers
    // convert silently, so the types are tested before any value is read. One bad row fails the
    // whole listing.
    const bool typed = rows.column_type(0) == SQLITE_BLOB &&
                       rows.column_type(1) == SQLITE_INTEGER &&
                       rows.column_type(2) == SQLITE_BLOB &&
                       (rows.column_type(3) == SQLITE_BLOB || rows.column_type(3) == SQLITE_NULL) &&
                       (rows.column_type(4) == SQLITE_BLOB || rows.column_type(4) == SQLITE_NULL);
    if (!typed)
      return fail(E2eError::database_failure("a journaled commit has a column of the wrong type"));
    OutboxCommit commit{rows.column_blob(0), static_cast<std::uint64_t>(rows.column_int(1)),
                        rows.column_blob(2)};
    // The type decides, not the length, so an empty blob stays a present value, distinct from
    // NULL.
    if (rows.column_type(3) == SQLITE_BLOB) commit.welcome = rows.column_blob(3);
    if (rows.column_type(4) == SQLITE_BLOB) commit.group_info = rows.column_blob(4);
    out.push_back(std::move(commit));
  }
  return out;
}

E2eResult<bool> client_rejoin_pending(E2eClient& client, crypto::BytesView group_id) {
  // count(*) gives a row even when nothing matches, so the column can be read without testing for
  // one.
  ZELTO_TRY(auto query, client.conn.use("SELECT count(*) FROM e2e_rejoin WHERE group_id = ?1"));
  ZELTO_TRY_VOID(query->bind_blob(1, group_id).step());
  return query->column_int(0) > 0;
}

// Returns the epoch the group is in afterwards: a group at epoch 4 with a pending commit is
// merged, stored and reported as 5.
E2eResult<std::uint64_t> client_commit_accepted(E2eClient& client, crypto::BytesView group_id) {
  ZELTO_TRY(auto transaction, base::sqlite::Transaction::begin(client.conn));
  ZELTO_TRY(auto group, client_load_group(client, group_id));
  ZELTO_TRY(auto rejoining, client_rejoin_pending(client, group_id));
  // A rejoining group is kept as it is stored: only its marker goes, and the returned epoch is the
  // one it was loaded with.
  if (rejoining) {
    ZELTO_TRY_VOID(delete_rows(client, "e2e_rejoin", group_id));
  } else {
    // With nothing to merge this fails before the journal row is deleted, so accepting the same
    // ordinary commit twice is an error the second time.
    if (!group.has_pending_commit()) return fail(E2eError::no_pending_commit());
    if (auto merged = group.merge_pending_commit(); !merged.ok()) {
      return fail(E2eError::mls_failure(merged.error().text));
    }
    // The merge changes only the group in memory; without this store the journal row would be gone
    // while storage still held the old epoch.
    ZELTO_TRY_VOID(mls_store_group(client.conn, group));
  }
  ZELTO_TRY_VOID(delete_rows(client, "e2e_outbox_commit", group_id));
  ZELTO_TRY_VOID(transaction.commit());
  return group.epoch();
}

E2eStatus client_commit_refused(E2eClient& client, crypto::BytesView group_id) {
  ZELTO_TRY(auto transaction, base::sqlite::Transaction::begin(client.conn));
  ZELTO_TRY(auto group, client_load_group(client, group_id));
  ZELTO_TRY(auto rejoining, client_rejoin_pending(client, group_id));
  // A refused rejoin leaves no usable group, so the stored state goes together with the marker. In
  // the other case the group stays in its epoch and only the pending commit is dropped.
  if (rejoining) {
    ZELTO_TRY_VOID(mls_delete_group(client.conn, group_id));
    ZELTO_TRY_VOID(delete_rows(client, "e2e_rejoin", group_id));
  } else if (group.has_pending_commit()) {
    group.clear_pending_commit();
    ZELTO_TRY_VOID(mls_store_group(client.conn, group));
  }
  // Reached even when no commit was pending, so unlike acceptance, a refusal then still clears the
  // journal and succeeds.
  ZELTO_TRY_VOID(delete_rows(client, "e2e_outbox_commit", group_id));
  ZELTO_TRY_VOID(transaction.commit());
  return {};
}

// Gives only group and message ids, oldest first, so that listing the outbox brings no plaintext
// into memory.
E2eResult<std::vector<std::pair<crypto::Bytes, std::string>>> client_outbox_messages(
    E2eClient& client) {
  ZELTO_TRY(
      auto query,
      client.conn.prepare(
          "SELECT group_id, client_msg_id FROM e2e_outbox_message ORDER BY created_at, rowid"));
  std::vector<std::pair<crypto::Bytes, std::string>> out;
  for (;;) {
    ZELTO_TRY(auto next, query.step());
    if (!next) break;
    out.emplace_back(query.column_blob(0), query.column_text(1));
  }
  return out;
}

// The text is read straight into a secret buffer. An unknown id is an empty result, not an error.
E2eResult<std::optional<crypto::SecretBytes>> client_outbox_plaintext(
    E2eClient& client, std::string_view client_msg_id) {
  ZELTO_TRY(auto query, client.conn.prepare(
                            "SELECT plaintext FROM e2e_outbox_message WHERE client_msg_id = ?1"));
  ZELTO_TRY(auto row, query.bind_text(1, client_msg_id).step());
  if (!row) return std::optional<crypto::SecretBytes>();
  return std::optional<crypto::SecretBytes>(query.column_secret_blob(0));
}

// Deleting an id that is not there changes no row and still succeeds, so the call can be repeated.
E2eStatus client_outbox_message_done(E2eClient& client, std::string_view client_msg_id) {
  ZELTO_TRY(auto remove,
            client.conn.prepare("DELETE FROM e2e_outbox_message WHERE client_msg_id = ?1"));
  return run(remove.bind_text(1, client_msg_id));
}

}  // namespace zelto::chat_e2e
