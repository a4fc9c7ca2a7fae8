/*
 * Checks how a client creates, stores and reloads a device's signing identity. Creation writes a
 * key pair to one table and an identity row to another; the signer needs both, while the identity
 * and the public key can be read without the key pair. The tests open a client on a state folder
 * and query the tables through its own connection, so results are compared with what was really
 * stored.
 */
#include "chat-e2e/client/device_signer.hpp"

#include <gtest/gtest.h>

#include "chat-e2e/crypto/ed25519.hpp"
#include "state_folder.hpp"

namespace zelto::chat_e2e {
namespace {

constexpr const char* user = "0f8fad5b-d9cb-469f-a165-70867728950e";
constexpr const char* device = "7c9e6679-7425-40de-944b-e07fc1f90ae7";

DeviceIdentity own_identity() { return identity_from_ids(user, device).value(); }

// The table name is joined into the SQL because SQLite cannot bind a name as a parameter. The
// checks are EXPECT because gtest's ASSERT only works in functions that return void.
std::int64_t count(E2eClient& client, const char* table) {
  auto query = client.conn.prepare(std::string("SELECT count(*) FROM ") + table);
  EXPECT_TRUE(query.ok());
  EXPECT_TRUE(query.value().step().ok());
  return query.value().column_int(0);
}

using DeviceSignerTest = StateFolderTest;

TEST_F(DeviceSignerTest, an_identity_is_made_once_and_its_signer_signs_with_the_stored_key) {
  E2eClient client = open_client();
  client.clock = [] { return std::int64_t{1'700'000'000'000}; };
  for (auto missing : {client_own_identity(client).ok(), client_load_signer(client).ok(),
                       client_signature_public_key(client).ok()}) {
    EXPECT_FALSE(missing);
  }
  EXPECT_EQ(client_load_signer(client).error().text(), "this device has no identity yet");

  auto made = client_create_identity(client, own_identity());
  ASSERT_TRUE(made.ok()) << made.error().text();
  ASSERT_EQ(made.value().size(), 32u);
  EXPECT_EQ(client_signature_public_key(client).value(), made.value());
  EXPECT_EQ(client_own_identity(client).value(), own_identity());
  auto row = client.conn.prepare("SELECT id, suite, created_at FROM e2e_identity");
  ASSERT_TRUE(row.value().step().value());
  EXPECT_EQ(row.value().column_int(0), 1);
  EXPECT_EQ(row.value().column_int(1), 16);
  EXPECT_EQ(row.value().column_int(2), 1'700'000'000'000);

  auto signer = client_load_signer(client);
  ASSERT_TRUE(signer.ok()) << signer.error().text();
  EXPECT_EQ(signer.value().identity, own_identity());
  EXPECT_EQ(signer.value().key_pair.public_key, made.value());
  const crypto::Bytes message = {1, 2, 3};
  // Signing with the loaded private key and verifying with the key returned at creation shows that
  // the two belong together.
  auto signature = crypto::ed25519_sign(signer.value().key_pair.private_key, message);
  ASSERT_TRUE(signature.ok());
  EXPECT_TRUE(crypto::ed25519_verify(made.value(), message, signature.value()));

  auto again = client_create_identity(client, own_identity());
  ASSERT_FALSE(again.ok());
  EXPECT_EQ(again.error().text(), "this device already has an identity");
  EXPECT_EQ(count(client, "mls_signature_key_pair"), 1);
}

TEST_F(DeviceSignerTest, a_missing_key_pair_fails_only_the_signer_and_another_suite_still_loads) {
  {
    // The inner scope closes this client first, so the next one has to find the identity in
    // storage, under a suite other than its own.
    E2eClient client = open_client(/*classic=*/true);
    ASSERT_TRUE(client_create_identity(client, own_identity()).ok());
  }
  E2eClient client = open_client(/*classic=*/false);
  EXPECT_TRUE(client_load_signer(client).ok())
      << "the stored suite 1 is only tested against 1 and 16";

  ASSERT_TRUE(client.conn.exec("DELETE FROM mls_signature_key_pair").ok());
  auto signer = client_load_signer(client);
  ASSERT_FALSE(signer.ok());
  EXPECT_EQ(signer.error().text(), "storage: signature key missing");
  EXPECT_TRUE(client_own_identity(client).ok());
  EXPECT_TRUE(client_signature_public_key(client).ok());

  // 258 is 0x0102, the form the error prints. The key pair is still deleted here, so this error
  // also shows that the suite is checked before the key is looked up.
  ASSERT_TRUE(client.conn.exec("UPDATE e2e_identity SET suite = 258").ok());
  EXPECT_EQ(client_load_signer(client).error().text(), "unsupported cipher suite 0x0102");
}

TEST_F(DeviceSignerTest, a_failing_identity_row_stores_no_key_pair) {
  E2eClient client = open_client();
  // A row the schema refuses makes the insert fail after the key pair was stored.
  ASSERT_TRUE(client.conn
                  .exec("CREATE TRIGGER refuse BEFORE INSERT ON e2e_identity "
                        "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                  .ok());
  auto made = client_create_identity(client, own_identity());
  ASSERT_FALSE(made.ok());
  EXPECT_EQ(made.error().kind(), E2eError::Kind::DatabaseFailure);
  // No row here means the key pair was rolled back together with the refused identity row.
  EXPECT_EQ(count(client, "mls_signature_key_pair"), 0);
  EXPECT_EQ(count(client, "e2e_identity"), 0);
}

}  // namespace
}  // namespace zelto::chat_e2e
