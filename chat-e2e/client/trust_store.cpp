/*
 * Keeps account keys, pins and waiting items in the client's database. A counter in e2e_meta gives
 * both sides of the waiting logic one order: a pin's learned_seq is compared with an item's
 * asked_seq to tell whether a person was learned after the item asked. Changing a pin deletes the
 * devices trusted for that person and sets learned_seq back to 0 in the same transaction. The
 * person's own key comes from a stored seed and is pinned by its own path, apart from the one that
 * accepts a contact's key.
 */
#include "chat-e2e/client/trust_store.hpp"

#include "base/json_string.hpp"
#include "base/sqlite_transaction.hpp"
#include "chat-e2e/client/device_signer.hpp"

namespace zelto::chat_e2e {
namespace {

// Resetting learned_seq makes waiting items wait for the new key's devices. With asked_seq 5 and
// learned_seq 7 an item counts the person as learned; after a new pin, 0 <= 5 and it waits again.
constexpr std::string_view upsert_pin_sql =
    "INSERT INTO e2e_pins(user_id, account_key, pinned_at) VALUES (?1, ?2, ?3)\n"
    "ON CONFLICT(user_id) DO UPDATE SET account_key = excluded.account_key, "
    "pinned_at = excluded.pinned_at,\n"
    "learned_seq = 0";

// One step completes a write that returns no rows; the row flag is dropped and an error is passed
// on.
E2eStatus run(base::sqlite::Statement& statement) {
  ZELTO_TRY_VOID(statement.step());
  return {};
}

// For statements whose single parameter, ?1, is text; trust_need_keys_wait passes an item id
// through it.
E2eStatus run(E2eClient& client, std::string_view sql, std::string_view user_id) {
  ZELTO_TRY(auto statement, client.conn.prepare(sql));
  return run(statement.bind_text(1, user_id));
}

E2eStatus upsert_pin(E2eClient& client, std::string_view user_id, crypto::BytesView key) {
  ZELTO_TRY(auto upsert, client.conn.prepare(upsert_pin_sql));
  return run(upsert.bind_text(1, user_id).bind_blob(2, key).bind(3, client.now_ms()));
}

// A person without a pin gives 0, the same as one pinned but not yet learned. The counter starts
// at 1, so 0 is below every asked_seq it hands out.
E2eResult<std::int64_t> learned_seq(E2eClient& client, const std::string& user_id) {
  ZELTO_TRY(auto query, client.conn.prepare("SELECT learned_seq FROM e2e_pins WHERE user_id = ?1"));
  ZELTO_TRY(auto row, query.bind_text(1, user_id).step());
  return row ? query.column_int(0) : 0;
}

}  // namespace

// The counter is stored as 8 bytes, highest first. A missing row, or a value of another length,
// counts as 0, so the next number is 1. Stored bytes ending in 01 02 read as 1 << 8 | 2 = 258; the
// result is 259, written back ending in 01 03. If the caller's transaction rolls back, the advance
// is undone with it.
E2eResult<std::uint64_t> trust_seq_next(E2eClient& client) {
  ZELTO_TRY(auto query, client.conn.prepare("SELECT value FROM e2e_meta WHERE key = 'trust_seq'"));
  ZELTO_TRY(auto row, query.step());
  std::uint64_t value = 0;
  if (row) {
    const crypto::Bytes stored = query.column_blob(0);
    if (stored.size() == 8) {
      for (std::uint8_t byte : stored) value = value << 8 | byte;
    }
  }
  ++value;
  std::uint8_t bytes[8];
  for (int i = 0; i < 8; ++i) bytes[i] = static_cast<std::uint8_t>(value >> (56 - 8 * i));
  ZELTO_TRY(
      auto write,
      client.conn.prepare("INSERT OR REPLACE INTO e2e_meta(key, value) VALUES ('trust_seq', ?1)"));
  ZELTO_TRY_VOID(run(write.bind_blob(1, bytes)));
  return value;
}

// No stored seed is a normal answer, an empty optional. A stored seed that yields no key is an
// error, so callers can tell the two apart.
E2eResult<std::optional<AccountKey>> trust_load_account_key(E2eClient& client) {
  ZELTO_TRY(auto query,
            client.conn.prepare("SELECT value FROM e2e_meta WHERE key = 'account_seed'"));
  ZELTO_TRY(auto row, query.step());
  if (!row) return std::optional<AccountKey>();
  // Read through the secret variant so that this copy of the seed is wiped when released.
  const crypto::SecretBytes seed = query.column_secret_blob(0);
  ZELTO_TRY(auto key, account_key_from_seed(seed));
  return std::optional<AccountKey>(std::move(key));
}

E2eStatus trust_store_account_key(E2eClient& client, const AccountKey& key) {
  ZELTO_TRY(auto write,
            client.conn.prepare(
                "INSERT OR REPLACE INTO e2e_meta(key, value) VALUES ('account_seed', ?1)"));
  ZELTO_TRY_VOID(run(write.bind_blob(1, key.seed)));
  // Only a device without an identity yet has nothing to pin; any other failure of the read
  // must not pass for success.
  auto identity = client_own_identity(client);
  if (!identity.ok()) {
    if (identity.error().kind() == E2eError::Kind::NoIdentity) return {};
    return fail(std::move(identity).error());
  }
  return trust_pin_own_account_key(client, key.public_key);
}

E2eResult<std::optional<crypto::Bytes>> trust_own_account_key_for(E2eClient& client,
                                                                  std::string_view user_id) {
  using Answer = std::optional<crypto::Bytes>;
  auto identity = client_own_identity(client);
  if (!identity.ok()) {
    if (identity.error().kind() == E2eError::Kind::NoIdentity) return Answer();
    return fail(std::move(identity).error());
  }
  // Compared before the seed is read, so a question about a contact does not load the secret key.
  if (identity.value().user_id() != user_id) return Answer();
  ZELTO_TRY(auto key, trust_load_account_key(client));
  if (!key) return Answer();
  return Answer(std::move(key->public_key));
}

// Reads the identity, compares the pin and writes within one transaction, so the devices and the
// pin change together.
E2eStatus trust_pin_own_account_key(E2eClient& client, crypto::BytesView public_key) {
  ZELTO_TRY(auto transaction, base::sqlite::Transaction::begin(client.conn));
  ZELTO_TRY(auto identity, client_own_identity(client));
  const std::string& user_id = identity.user_id();

  ZELTO_TRY(auto query, client.conn.prepare("SELECT account_key FROM e2e_pins WHERE user_id = ?1"));
  ZELTO_TRY(auto row, query.bind_text(1, user_id).step());
  if (row) {
    const crypto::Bytes pinned = query.column_blob(0);
    // The four-iterator form also compares lengths, so a shorter pin that matches as a prefix is
    // unequal. An equal key leaves the trusted devices and learned_seq untouched; the commit just
    // ends the transaction.
    if (std::equal(pinned.begin(), pinned.end(), public_key.begin(), public_key.end())) {
      ZELTO_TRY_VOID(transaction.commit());
      return {};
    }
    // These devices were certified by the replaced key, so they must not stay trusted under the
    // new one.
    ZELTO_TRY_VOID(run(client, "DELETE FROM e2e_trusted WHERE user_id = ?1", user_id));
  }
  ZELTO_TRY_VOID(upsert_pin(client, user_id, public_key));
  ZELTO_TRY_VOID(transaction.commit());
  return {};
}

E2eStatus trust_accept_account_key(E2eClient& client, std::string_view user_id,
                                   crypto::BytesView key) {
  if (key.size() != 32) return fail(E2eError::bad_credential("an account key is 32 bytes"));
  ZELTO_TRY(auto own, trust_own_account_key_for(client, user_id));
  // The own key follows the stored seed, so it cannot be replaced from here, even by an equal key.
  if (own) return fail(E2eError::own_account_key_mismatch());

  ZELTO_TRY(auto transaction, base::sqlite::Transaction::begin(client.conn));
  // Unlike the own-key path, this does not compare with the old pin: accepting the same key again
  // also clears the devices and learned_seq.
  ZELTO_TRY_VOID(run(client, "DELETE FROM e2e_trusted WHERE user_id = ?1", user_id));
  ZELTO_TRY_VOID(upsert_pin(client, user_id, key));
  ZELTO_TRY_VOID(transaction.commit());
  return {};
}

E2eResult<std::optional<crypto::Bytes>> trust_device_signature_key(E2eClient& client,
                                                                   std::string_view identity) {
  ZELTO_TRY(auto query,
            client.conn.prepare("SELECT signature_key FROM e2e_trusted WHERE identity = ?1"));
  ZELTO_TRY(auto row, query.bind_text(1, identity).step());
  if (!row) return std::optional<crypto::Bytes>();
  return std::optional<crypto::Bytes>(query.column_blob(0));
}

// The first call for an item finds no row, writes one and returns true. Later calls compare each
// person's learned_seq with the stored asked_seq. If the item asked at 4 and one person was
// learned at 5 but another has 0, it waits again with a fresh number, say 6; the first person's 5
// then no longer counts. With an existing row and an empty list nobody is outstanding, so the
// answer is false.
E2eResult<bool> trust_need_keys_wait(E2eClient& client, std::string_view item_id,
                                     const std::vector<std::string>& user_ids) {
  ZELTO_TRY(auto query,
            client.conn.prepare("SELECT asked_seq FROM e2e_need_keys WHERE item_id = ?1"));
  ZELTO_TRY(auto row, query.bind_text(1, item_id).step());
  if (row) {
    const std::int64_t asked = query.column_int(0);
    bool all_learned = true;
    for (const std::string& user_id : user_ids) {
      ZELTO_TRY(auto learned, learned_seq(client, user_id));
      // Equal does not count as learned: the person must have been learned after the item asked.
      if (learned <= asked) {
        all_learned = false;
        break;
      }
    }
    if (all_learned) {
      ZELTO_TRY_VOID(run(client, "DELETE FROM e2e_need_keys WHERE item_id = ?1", item_id));
      return false;
    }
  }
  ZELTO_TRY(auto next, trust_seq_next(client));
  ZELTO_TRY(auto write,
            client.conn.prepare(
                "INSERT INTO e2e_need_keys(item_id, users, asked_seq) VALUES (?1, ?2, ?3)\n"
                "ON CONFLICT(item_id) DO UPDATE SET users = excluded.users, asked_seq = "
                "excluded.asked_seq"));
  // The number is cast because SQLite integers are signed 64-bit.
  ZELTO_TRY_VOID(run(write.bind_text(1, item_id)
                         .bind_text(2, base::json_string_array(user_ids))
                         .bind(3, static_cast<std::int64_t>(next))));
  return true;
}

}  // namespace zelto::chat_e2e
