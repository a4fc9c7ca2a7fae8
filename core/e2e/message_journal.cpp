/*
 * Encrypts an outgoing message for its MLS group and journals the result under its
 * `client_msg_id`, so that sending it again in the same epoch yields the same bytes. Reading the
 * row, checking the group, encrypting, and storing both the group and the row happen in one SQLite
 * transaction. Every refusal or failure returns before the commit, and the ciphertext of a new
 * encryption is handed out only after it.
 */
#include "core/e2e/message_journal.hpp"

#include <algorithm>
#include <optional>

#include "base/sqlite_transaction.hpp"
#include "chat-e2e/client/commit_journal.hpp"
#include "chat-e2e/client/device_signer.hpp"
#include "chat-e2e/client/mls_storage.hpp"
#include "chat-e2e/mls/framing/mls_message.hpp"

namespace zelto::e2e {

namespace {

using chat_e2e::E2eError;

// `epoch` is the group's epoch when `ciphertext` was made, which decides whether that ciphertext
// can be sent again. The plaintext is kept so the message can be encrypted anew in a later epoch.
struct JournalRow {
  crypto::Bytes group_id;
  std::uint64_t epoch = 0;
  crypto::SecretBytes plaintext;
  crypto::Bytes ciphertext;
};

ClientStep<std::optional<JournalRow>> read_row(chat_e2e::E2eClient& client,
                                               std::string_view client_msg_id) {
  auto query = client.conn.prepare(
      "SELECT group_id, epoch, plaintext, ciphertext FROM e2e_outbox_message "
      "WHERE client_msg_id = ?1");
  if (!query.ok()) return client_failure(query);
  auto row = query.value().bind_text(1, client_msg_id).step();
  if (!row.ok()) return client_failure(row);
  // No row is a success with an empty optional, which the caller takes as a message not journaled
  // before.
  if (!row.value()) return std::optional<JournalRow>();
  const base::sqlite::Statement& found = query.value();
  return std::optional<JournalRow>(JournalRow{found.column_blob(0),
                                              static_cast<std::uint64_t>(found.column_int(1)),
                                              found.column_secret_blob(2), found.column_blob(3)});
}

// On a conflict the group id also stays as first written; the caller has already checked that it
// matches. SQLite integers are signed, so the epoch is cast here and cast back in `read_row`.
ClientStep<void> write_row(chat_e2e::E2eClient& client, std::string_view client_msg_id,
                           crypto::BytesView group_id, std::uint64_t epoch,
                           crypto::BytesView plaintext, crypto::BytesView ciphertext) {
  // A message encrypted again keeps its first plaintext and the time it was first written.
  auto insert = client.conn.prepare(
      "INSERT INTO e2e_outbox_message "
      "(client_msg_id, group_id, epoch, plaintext, ciphertext, created_at) "
      "VALUES (?1, ?2, ?3, ?4, ?5, ?6) ON CONFLICT(client_msg_id) DO UPDATE SET "
      "epoch = excluded.epoch, ciphertext = excluded.ciphertext");
  if (!insert.ok()) return client_failure(insert);
  auto done = insert.value()
                  .bind_text(1, client_msg_id)
                  .bind_blob(2, group_id)
                  .bind(3, static_cast<std::int64_t>(epoch))
                  .bind_blob(4, plaintext)
                  .bind_blob(5, ciphertext)
                  .bind(6, client.now_ms())
                  .step();
  if (!done.ok()) return client_failure(done);
  return {};
}

// The form of `std::equal` with both ends also compares lengths, so an id that is only a prefix of
// the other is not equal.
bool same_bytes(crypto::BytesView a, crypto::BytesView b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

}  // namespace

ClientStep<crypto::Bytes> e2e_journal_message(chat_e2e::E2eClient& client,
                                              std::string_view client_msg_id,
                                              crypto::BytesView group_id,
                                              crypto::BytesView plaintext) {
  // Begun before the first read, so the row and the group are seen in one state and their updates
  // are committed together or not at all.
  auto transaction = base::sqlite::Transaction::begin(client.conn);
  if (!transaction.ok()) return client_failure(transaction);
  auto signer = chat_e2e::client_load_signer(client);
  if (!signer.ok()) return client_failure(signer);
  auto row = read_row(client, client_msg_id);
  if (!row) return core::fail(std::move(row).error());
  auto rejoining = chat_e2e::client_rejoin_pending(client, group_id);
  if (!rejoining.ok()) return client_failure(rejoining);
  // Checked before the journaled row is used, so even a ciphertext made earlier is not returned
  // while the rejoin is pending.
  if (rejoining.value()) {
    return core::fail(
        E2eError::policy_refusal("the server has not accepted this device in the group yet"));
  }
  auto loaded = chat_e2e::mls_load_group(client.conn, group_id);
  if (!loaded.ok()) return client_failure(loaded);
  if (!loaded.value()) return core::fail(E2eError::no_such_group());
  mls::Group& group = *loaded.value();

  crypto::BytesView to_encrypt = plaintext;
  if (*row) {
    const JournalRow& journaled = **row;
    // Must come before the epochs are compared: each group counts its own, so equal numbers from
    // two groups would say nothing about the ciphertext.
    if (!same_bytes(journaled.group_id, group_id)) {
      return core::fail(E2eError::policy_refusal("this client_msg_id belongs to another chat"));
    }
    // The server gets byte for byte what it may have taken already.
    if (journaled.epoch == group.epoch()) return journaled.ciphertext;
    // The epoch has changed, for example from 4 in the row to 5 in the group, so the message is
    // encrypted again. The journaled plaintext is used even if the caller passed different text,
    // which keeps one id tied to one content. The view points into `row`, which outlives its use
    // below.
    to_encrypt = journaled.plaintext;
  }

  auto message = group.encrypt(to_encrypt, {}, client.provider.random());
  if (!message.ok()) return core::fail(E2eError::mls_failure(message.error().text));
  auto ciphertext = mls::encode_mls_message(message.value());
  if (!ciphertext.ok()) return core::fail(E2eError::mls_failure(ciphertext.error().text));
  // Encrypting uses up a message key in the group's state. Without storing the advanced state, the
  // next message loaded from the database would be encrypted with the same key.
  auto stored = chat_e2e::mls_store_group(client.conn, group);
  if (!stored.ok()) return client_failure(stored);
  auto written =
      write_row(client, client_msg_id, group_id, group.epoch(), to_encrypt, ciphertext.value());
  if (!written) return core::fail(std::move(written).error());
  // The ciphertext leaves only once the journal holds it. Returned earlier, it could be sent and
  // then lost in a failed commit, and a retry would produce different bytes for the same id.
  auto committed = transaction.value().commit();
  if (!committed.ok()) return client_failure(committed);
  return std::move(ciphertext).value();
}

}  // namespace zelto::e2e
