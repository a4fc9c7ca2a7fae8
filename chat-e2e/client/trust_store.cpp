#include "chat-e2e/client/trust_store.hpp"

#include "chat-e2e/client/compact_json.hpp"
#include "chat-e2e/client/device_signer.hpp"
#include "chat-e2e/client/state_transaction.hpp"

namespace zelto::chat_e2e {
namespace {

constexpr std::string_view upsert_pin_sql =
    "INSERT INTO e2e_pins(user_id, account_key, pinned_at) VALUES (?1, ?2, ?3)\n"
    "ON CONFLICT(user_id) DO UPDATE SET account_key = excluded.account_key, "
    "pinned_at = excluded.pinned_at,\n"
    "learned_seq = 0";

E2eStatus run(StateStatement& statement) {
  auto done = statement.step();
  if (!done.ok()) return done.take_error();
  return {};
}

E2eStatus run(E2eClient& client, std::string_view sql, std::string_view user_id) {
  auto statement = client.conn.prepare(sql);
  if (!statement.ok()) return statement.take_error();
  return run(statement.value().bind_text(1, user_id));
}

E2eStatus upsert_pin(E2eClient& client, std::string_view user_id, crypto::BytesView key) {
  auto upsert = client.conn.prepare(upsert_pin_sql);
  if (!upsert.ok()) return upsert.take_error();
  return run(upsert.value().bind_text(1, user_id).bind_blob(2, key).bind(3, client.now_ms()));
}

E2eResult<std::int64_t> learned_seq(E2eClient& client, const std::string& user_id) {
  auto query = client.conn.prepare("SELECT learned_seq FROM e2e_pins WHERE user_id = ?1");
  if (!query.ok()) return query.take_error();
  auto row = query.value().bind_text(1, user_id).step();
  if (!row.ok()) return row.take_error();
  return row.value() ? query.value().column_int(0) : 0;
}

}  // namespace

E2eResult<std::uint64_t> trust_seq_next(E2eClient& client) {
  auto query = client.conn.prepare("SELECT value FROM e2e_meta WHERE key = 'trust_seq'");
  if (!query.ok()) return query.take_error();
  auto row = query.value().step();
  if (!row.ok()) return row.take_error();
  std::uint64_t value = 0;
  if (row.value()) {
    const crypto::Bytes stored = query.value().column_blob(0);
    if (stored.size() == 8) {
      for (std::uint8_t byte : stored) value = value << 8 | byte;
    }
  }
  ++value;
  std::uint8_t bytes[8];
  for (int i = 0; i < 8; ++i) bytes[i] = static_cast<std::uint8_t>(value >> (56 - 8 * i));
  auto write =
      client.conn.prepare("INSERT OR REPLACE INTO e2e_meta(key, value) VALUES ('trust_seq', ?1)");
  if (!write.ok()) return write.take_error();
  if (auto written = run(write.value().bind_blob(1, bytes)); !written.ok()) {
    return written.take_error();
  }
  return value;
}

E2eResult<std::optional<AccountKey>> trust_load_account_key(E2eClient& client) {
  auto query = client.conn.prepare("SELECT value FROM e2e_meta WHERE key = 'account_seed'");
  if (!query.ok()) return query.take_error();
  auto row = query.value().step();
  if (!row.ok()) return row.take_error();
  if (!row.value()) return std::optional<AccountKey>();
  const crypto::SecretBytes seed = query.value().column_secret_blob(0);
  auto key = account_key_from_seed(seed);
  if (!key.ok()) return key.take_error();
  return std::optional<AccountKey>(std::move(key).value());
}

E2eStatus trust_store_account_key(E2eClient& client, const AccountKey& key) {
  auto write = client.conn.prepare(
      "INSERT OR REPLACE INTO e2e_meta(key, value) VALUES ('account_seed', ?1)");
  if (!write.ok()) return write.take_error();
  if (auto written = run(write.value().bind_blob(1, key.seed)); !written.ok()) return written;
  // Only a device without an identity yet has nothing to pin; any other failure of the read
  // must not pass for success.
  auto identity = client_own_identity(client);
  if (!identity.ok()) {
    if (identity.error().kind() == E2eError::Kind::NoIdentity) return {};
    return identity.take_error();
  }
  return trust_pin_own_account_key(client, key.public_key);
}

E2eResult<std::optional<crypto::Bytes>> trust_own_account_key_for(E2eClient& client,
                                                                  std::string_view user_id) {
  using Answer = std::optional<crypto::Bytes>;
  auto identity = client_own_identity(client);
  if (!identity.ok()) {
    if (identity.error().kind() == E2eError::Kind::NoIdentity) return Answer();
    return identity.take_error();
  }
  if (identity.value().user_id() != user_id) return Answer();
  auto key = trust_load_account_key(client);
  if (!key.ok()) return key.take_error();
  if (!key.value()) return Answer();
  return Answer(std::move(key.value()->public_key));
}

E2eStatus trust_pin_own_account_key(E2eClient& client, crypto::BytesView public_key) {
  auto transaction = StateTransaction::begin(client.conn);
  if (!transaction.ok()) return transaction.take_error();
  auto identity = client_own_identity(client);
  if (!identity.ok()) return identity.take_error();
  const std::string& user_id = identity.value().user_id();

  auto query = client.conn.prepare("SELECT account_key FROM e2e_pins WHERE user_id = ?1");
  if (!query.ok()) return query.take_error();
  auto row = query.value().bind_text(1, user_id).step();
  if (!row.ok()) return row.take_error();
  if (row.value()) {
    const crypto::Bytes pinned = query.value().column_blob(0);
    if (std::equal(pinned.begin(), pinned.end(), public_key.begin(), public_key.end())) {
      return transaction.value().commit();
    }
    if (auto dropped = run(client, "DELETE FROM e2e_trusted WHERE user_id = ?1", user_id);
        !dropped.ok()) {
      return dropped;
    }
  }
  if (auto pinned = upsert_pin(client, user_id, public_key); !pinned.ok()) return pinned;
  return transaction.value().commit();
}

E2eStatus trust_accept_account_key(E2eClient& client, std::string_view user_id,
                                   crypto::BytesView key) {
  if (key.size() != 32) return E2eError::bad_credential("an account key is 32 bytes");
  auto own = trust_own_account_key_for(client, user_id);
  if (!own.ok()) return own.take_error();
  if (own.value()) return E2eError::own_account_key_mismatch();

  auto transaction = StateTransaction::begin(client.conn);
  if (!transaction.ok()) return transaction.take_error();
  if (auto dropped = run(client, "DELETE FROM e2e_trusted WHERE user_id = ?1", user_id);
      !dropped.ok()) {
    return dropped;
  }
  if (auto pinned = upsert_pin(client, user_id, key); !pinned.ok()) return pinned;
  return transaction.value().commit();
}

E2eResult<std::optional<crypto::Bytes>> trust_device_signature_key(E2eClient& client,
                                                                   std::string_view identity) {
  auto query = client.conn.prepare("SELECT signature_key FROM e2e_trusted WHERE identity = ?1");
  if (!query.ok()) return query.take_error();
  auto row = query.value().bind_text(1, identity).step();
  if (!row.ok()) return row.take_error();
  if (!row.value()) return std::optional<crypto::Bytes>();
  return std::optional<crypto::Bytes>(query.value().column_blob(0));
}

E2eResult<bool> trust_need_keys_wait(E2eClient& client, std::string_view item_id,
                                     const std::vector<std::string>& user_ids) {
  auto query = client.conn.prepare("SELECT asked_seq FROM e2e_need_keys WHERE item_id = ?1");
  if (!query.ok()) return query.take_error();
  auto row = query.value().bind_text(1, item_id).step();
  if (!row.ok()) return row.take_error();
  if (row.value()) {
    const std::int64_t asked = query.value().column_int(0);
    bool all_learned = true;
    for (const std::string& user_id : user_ids) {
      auto learned = learned_seq(client, user_id);
      if (!learned.ok()) return learned.take_error();
      if (learned.value() <= asked) {
        all_learned = false;
        break;
      }
    }
    if (all_learned) {
      if (auto deleted = run(client, "DELETE FROM e2e_need_keys WHERE item_id = ?1", item_id);
          !deleted.ok()) {
        return deleted.take_error();
      }
      return false;
    }
  }
  auto next = trust_seq_next(client);
  if (!next.ok()) return next.take_error();
  auto write = client.conn.prepare(
      "INSERT INTO e2e_need_keys(item_id, users, asked_seq) VALUES (?1, ?2, ?3)\n"
      "ON CONFLICT(item_id) DO UPDATE SET users = excluded.users, asked_seq = excluded.asked_seq");
  if (!write.ok()) return write.take_error();
  if (auto written = run(write.value()
                             .bind_text(1, item_id)
                             .bind_text(2, json_array(user_ids))
                             .bind(3, static_cast<std::int64_t>(next.value())));
      !written.ok()) {
    return written.take_error();
  }
  return true;
}

}  // namespace zelto::chat_e2e
