/*
 * Creates and reads the single identity row, id 1, and the signature key pair that belongs to it.
 * The public key links the two: creation stores the pair in the MLS storage and the key in the
 * row, and loading the signer reads the row first and finds the pair by that key. Until
 * client_create_identity has committed, the readers return the no-identity error.
 */
#include "chat-e2e/client/device_signer.hpp"

#include "base/sqlite_transaction.hpp"
#include "chat-e2e/client/mls_storage.hpp"

namespace zelto::chat_e2e {
namespace {

crypto::BytesView text_bytes(const std::string& text) { return crypto::label_bytes(text); }

}  // namespace

E2eResult<DeviceIdentity> client_own_identity(E2eClient& client) {
  ZELTO_TRY(auto query, client.conn.use("SELECT identity FROM e2e_identity WHERE id = 1"));
  ZELTO_TRY(auto row, query->step());
  if (!row) return fail(E2eError::no_identity());
  return identity_parse(text_bytes(query->column_text(0)));
}

E2eResult<crypto::Bytes> client_signature_public_key(E2eClient& client) {
  ZELTO_TRY(auto query, client.conn.prepare("SELECT signature_pub FROM e2e_identity WHERE id = 1"));
  ZELTO_TRY(auto row, query.step());
  if (!row) return fail(E2eError::no_identity());
  return query.column_blob(0);
}

E2eResult<crypto::Bytes> client_create_identity(E2eClient& client, const DeviceIdentity& identity) {
  // Opened before the count, so that the test for an existing identity and both writes form one
  // unit; an early return below leaves without the commit.
  ZELTO_TRY(auto transaction, base::sqlite::Transaction::begin(client.conn));

  ZELTO_TRY(auto count, client.conn.prepare("SELECT count(*) FROM e2e_identity"));
  // count(*) yields one row even for an empty table, so only a failed step needs handling.
  ZELTO_TRY_VOID(count.step());
  if (count.column_int(0) > 0) return fail(E2eError::identity_exists());

  auto made = mls::generate_signature_key_pair(client.provider.random());
  if (!made.ok()) return fail(E2eError::mls_failure(made.error().text));
  const mls::SignatureKeyPair& key_pair = made.value();
  ZELTO_TRY_VOID(mls_store_signature_key_pair(client.conn, key_pair));

  ZELTO_TRY(auto insert,
            client.conn.prepare(
                "INSERT INTO e2e_identity(id, identity, signature_pub, suite, created_at) "
                "VALUES (1, ?1, ?2, ?3, ?4)"));
  ZELTO_TRY_VOID(insert.bind_text(1, identity_to_string(identity))
                     .bind_blob(2, key_pair.public_key)
                     .bind(3, client_suite(client))
                     .bind(4, client.now_ms())
                     .step());
  ZELTO_TRY_VOID(transaction.commit());
  return key_pair.public_key;
}

E2eResult<DeviceSigner> client_load_signer(E2eClient& client) {
  ZELTO_TRY(
      auto query,
      client.conn.use("SELECT identity, signature_pub, suite FROM e2e_identity WHERE id = 1"));
  ZELTO_TRY(auto row, query->step());
  if (!row) return fail(E2eError::no_identity());
  const std::string identity_text = query->column_text(0);
  const crypto::Bytes public_key = query->column_blob(1);
  const std::int64_t suite = query->column_int(2);
  // Tested on the full 64-bit value before any narrowing: cast to 16 bits first, 65537 would pass
  // for 1.
  if (suite != 1 && suite != 16) {
    return fail(E2eError::unsupported_suite(static_cast<std::uint16_t>(suite)));
  }

  auto key_pair = mls_load_signature_key_pair(client.conn, public_key);
  // A failed lookup and an absent pair end in the same error. It is not the no-identity error,
  // because the row exists and client_create_identity would refuse to make another.
  if (!key_pair.ok() || !key_pair.value()) {
    return fail(E2eError::storage_failure("signature key missing"));
  }
  ZELTO_TRY(auto identity, identity_parse(text_bytes(identity_text)));
  return DeviceSigner{std::move(identity), std::move(*key_pair.value())};
}

}  // namespace zelto::chat_e2e
