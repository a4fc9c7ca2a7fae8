#include "chat-e2e/client/device_signer.hpp"

#include "chat-e2e/client/mls_storage.hpp"
#include "chat-e2e/client/state_transaction.hpp"

namespace zelto::chat_e2e {
namespace {

crypto::BytesView text_bytes(const std::string& text) { return crypto::label_bytes(text); }

}  // namespace

E2eResult<DeviceIdentity> client_own_identity(E2eClient& client) {
  auto query = client.conn.prepare("SELECT identity FROM e2e_identity WHERE id = 1");
  if (!query.ok()) return query.take_error();
  auto row = query.value().step();
  if (!row.ok()) return row.take_error();
  if (!row.value()) return E2eError::no_identity();
  return identity_parse(text_bytes(query.value().column_text(0)));
}

E2eResult<crypto::Bytes> client_signature_public_key(E2eClient& client) {
  auto query = client.conn.prepare("SELECT signature_pub FROM e2e_identity WHERE id = 1");
  if (!query.ok()) return query.take_error();
  auto row = query.value().step();
  if (!row.ok()) return row.take_error();
  if (!row.value()) return E2eError::no_identity();
  return query.value().column_blob(0);
}

E2eResult<crypto::Bytes> client_create_identity(E2eClient& client, const DeviceIdentity& identity) {
  auto transaction = StateTransaction::begin(client.conn);
  if (!transaction.ok()) return transaction.take_error();

  auto count = client.conn.prepare("SELECT count(*) FROM e2e_identity");
  if (!count.ok()) return count.take_error();
  if (auto row = count.value().step(); !row.ok()) return row.take_error();
  if (count.value().column_int(0) > 0) return E2eError::identity_exists();

  auto made = mls::generate_signature_key_pair(client.provider.random());
  if (!made.ok()) return E2eError::mls_failure(made.error().text);
  const mls::SignatureKeyPair& key_pair = made.value();
  if (auto stored = mls_store_signature_key_pair(client.conn, key_pair); !stored.ok()) {
    return stored.take_error();
  }

  auto insert = client.conn.prepare(
      "INSERT INTO e2e_identity(id, identity, signature_pub, suite, created_at) "
      "VALUES (1, ?1, ?2, ?3, ?4)");
  if (!insert.ok()) return insert.take_error();
  auto inserted = insert.value()
                      .bind_text(1, identity_to_string(identity))
                      .bind_blob(2, key_pair.public_key)
                      .bind(3, client_suite(client))
                      .bind(4, client.now_ms())
                      .step();
  if (!inserted.ok()) return inserted.take_error();
  if (auto committed = transaction.value().commit(); !committed.ok()) {
    return committed.take_error();
  }
  return key_pair.public_key;
}

E2eResult<DeviceSigner> client_load_signer(E2eClient& client) {
  auto query =
      client.conn.prepare("SELECT identity, signature_pub, suite FROM e2e_identity WHERE id = 1");
  if (!query.ok()) return query.take_error();
  auto row = query.value().step();
  if (!row.ok()) return row.take_error();
  if (!row.value()) return E2eError::no_identity();
  const std::string identity_text = query.value().column_text(0);
  const crypto::Bytes public_key = query.value().column_blob(1);
  const std::int64_t suite = query.value().column_int(2);
  if (suite != 1 && suite != 16) {
    return E2eError::unsupported_suite(static_cast<std::uint16_t>(suite));
  }

  auto key_pair = mls_load_signature_key_pair(client.conn, public_key);
  if (!key_pair.ok() || !key_pair.value()) {
    return E2eError::storage_failure("signature key missing");
  }
  auto identity = identity_parse(text_bytes(identity_text));
  if (!identity.ok()) return identity.take_error();
  return DeviceSigner{std::move(identity).value(), std::move(*key_pair.value())};
}

}  // namespace zelto::chat_e2e
