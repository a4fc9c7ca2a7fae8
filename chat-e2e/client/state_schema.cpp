/*
 * Holds the SQL text that creates the client's tables and the text that converts an older item
 * record; nothing here runs it.
 */
#include "chat-e2e/client/state_schema.hpp"

namespace zelto::chat_e2e {

// Safe to repeat on an existing file, but IF NOT EXISTS leaves a table of an older shape as it is,
// so a changed column or key needs its own rebuild. STRICT makes SQLite refuse a value of the
// wrong type. The check on id holds e2e_identity to one row, and AUTOINCREMENT keeps inbox ids
// from being reused after a delete.
const std::string_view state_schema_sql = R"sql(
CREATE TABLE IF NOT EXISTS e2e_meta (key TEXT PRIMARY KEY, value BLOB NOT NULL) STRICT;
CREATE TABLE IF NOT EXISTS e2e_identity (id INTEGER PRIMARY KEY CHECK (id = 1),
  identity TEXT NOT NULL, signature_pub BLOB NOT NULL, suite INTEGER NOT NULL,
  created_at INTEGER NOT NULL) STRICT;
CREATE TABLE IF NOT EXISTS e2e_processed (item_id TEXT PRIMARY KEY, outcome TEXT NOT NULL,
  detail TEXT, processed_at INTEGER NOT NULL) STRICT, WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS e2e_inbox (id INTEGER PRIMARY KEY AUTOINCREMENT,
  item_id TEXT NOT NULL, group_id BLOB NOT NULL, epoch INTEGER NOT NULL, kind TEXT NOT NULL,
  sender TEXT, body BLOB NOT NULL, created_at INTEGER NOT NULL) STRICT;
CREATE TABLE IF NOT EXISTS e2e_roster (group_id BLOB NOT NULL, user_id TEXT NOT NULL,
  PRIMARY KEY (group_id, user_id)) STRICT;
CREATE TABLE IF NOT EXISTS e2e_outbox_commit (group_id BLOB PRIMARY KEY,
  epoch INTEGER NOT NULL, commit_msg BLOB NOT NULL, welcome BLOB, group_info BLOB,
  created_at INTEGER NOT NULL) STRICT;
CREATE TABLE IF NOT EXISTS e2e_outbox_message (client_msg_id TEXT PRIMARY KEY,
  group_id BLOB NOT NULL, epoch INTEGER NOT NULL, plaintext BLOB NOT NULL,
  ciphertext BLOB NOT NULL, created_at INTEGER NOT NULL) STRICT;
CREATE TABLE IF NOT EXISTS e2e_pins (user_id TEXT PRIMARY KEY, account_key BLOB NOT NULL,
  pinned_at INTEGER NOT NULL, learned_seq INTEGER NOT NULL DEFAULT 0) STRICT;
CREATE TABLE IF NOT EXISTS e2e_need_keys (item_id TEXT PRIMARY KEY, users TEXT NOT NULL,
  asked_seq INTEGER NOT NULL) STRICT;
CREATE TABLE IF NOT EXISTS e2e_trusted (identity TEXT PRIMARY KEY, user_id TEXT NOT NULL,
  suite INTEGER NOT NULL, signature_key BLOB NOT NULL,
  revoked INTEGER NOT NULL DEFAULT 0) STRICT;
CREATE TABLE IF NOT EXISTS e2e_rejoin (group_id BLOB PRIMARY KEY,
  created_at INTEGER NOT NULL) STRICT;
CREATE TABLE IF NOT EXISTS e2e_chat (group_id BLOB PRIMARY KEY,
  chat TEXT NOT NULL UNIQUE) STRICT;
)sql";

// Run this in one transaction: between the DROP and the RENAME no table has the expected name. The
// CREATE has no IF NOT EXISTS, so a leftover e2e_processed_by_item stops the batch before anything
// is dropped. Rows with a NULL item_id are left behind because a rowid table accepts NULL in a
// text primary key, while a WITHOUT ROWID table refuses it and the copy would fail.
const std::string_view processed_rebuild_sql = R"sql(
CREATE TABLE e2e_processed_by_item (item_id TEXT PRIMARY KEY, outcome TEXT NOT NULL,
  detail TEXT, processed_at INTEGER NOT NULL) STRICT, WITHOUT ROWID;
INSERT INTO e2e_processed_by_item (item_id, outcome, detail, processed_at)
  SELECT item_id, outcome, detail, processed_at FROM e2e_processed WHERE item_id IS NOT NULL;
DROP TABLE e2e_processed;
ALTER TABLE e2e_processed_by_item RENAME TO e2e_processed;
)sql";

}  // namespace zelto::chat_e2e
