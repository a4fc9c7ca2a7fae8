// The recovery blob: sealed for one person and one account key, opened only with the same
// words, the same user id and the key the caller expects.

#include <gtest/gtest.h>

#include <string>

#include "chat-e2e/formats/account_key.hpp"
#include "chat-e2e/recovery/recovery_blob.hpp"
#include "chat-e2e/test_vectors.hpp"

namespace zelto::chat_e2e {
namespace {

using zelto::test::to_hex;

// Seals a blob with the fixture's key, words and user id, then changes one input or one part of
// the blob at a time and checks the exact error. Together the tests pin the order in which opening
// refuses: the blob's length and version, then the user id's form or the expected public key, then
// the authenticated decryption, and last whether the seed gives the public key. An error text here
// therefore also tells how far opening got.
constexpr const char* user_id = "0b6f3f0e-8a59-4d2c-9a41-5f0f1c6e2d7a";
// Differs from user_id in its last digit alone and is still a well-formed UUID, so a refusal comes
// from the blob being tied to the user and not from the check of the form.
constexpr const char* other_user_id = "0b6f3f0e-8a59-4d2c-9a41-5f0f1c6e2d7b";

// GoogleTest builds a new fixture for each test, so every test has its own fresh key and secret
// and none depends on another.
class RecoveryBlobTest : public testing::Test {
 protected:
  AccountKey key_ = account_key_generate().value();
  RecoverySecret secret_ = recovery_secret_generate().value();

  RecoveryBlob sealed() {
    // The check below is an EXPECT because GoogleTest's ASSERT macros work only in functions that
    // return void.
    auto blob = recovery_blob_seal(key_, user_id, secret_);
    EXPECT_TRUE(blob.ok()) << blob.error().text();
    return blob.value();
  }
  std::string open_error(crypto::BytesView blob, const char* user, const RecoverySecret& secret,
                         crypto::BytesView expected) {
    auto opened = recovery_blob_open(blob, user, secret, expected);
    // A blob that opens when it should not gives "opened", which matches no expected error, so the
    // comparison fails with a readable message.
    if (opened.ok()) return "opened";
    return opened.error().text();
  }
};

TEST_F(RecoveryBlobTest, opens_to_the_sealed_account_key) {
  const RecoveryBlob blob = sealed();
  // The layout starts with one version byte and the 32 bytes of the public key, both readable
  // without the words. The encrypted part and its nonce begin at 1 + 32 = 33.
  EXPECT_EQ(blob[0], 0x01);
  EXPECT_EQ(to_hex(crypto::BytesView(blob).subspan(1, 32)), to_hex(key_.public_key));
  auto opened = recovery_blob_open(blob, user_id, secret_, key_.public_key);
  ASSERT_TRUE(opened.ok()) << opened.error().text();
  EXPECT_EQ(to_hex(opened.value().seed), to_hex(key_.seed));
  EXPECT_EQ(to_hex(opened.value().public_key), to_hex(key_.public_key));
}

TEST_F(RecoveryBlobTest, sealing_twice_gives_two_blobs_that_both_open) {
  const RecoveryBlob first = sealed();
  const RecoveryBlob second = sealed();
  // The nonce is part of the blob, so equal blobs would mean that a nonce was used twice with the
  // same key, which AES-GCM does not allow.
  EXPECT_NE(to_hex(first), to_hex(second));
  for (const RecoveryBlob& blob : {first, second}) {
    auto opened = recovery_blob_open(blob, user_id, secret_, key_.public_key);
    ASSERT_TRUE(opened.ok()) << opened.error().text();
    EXPECT_EQ(to_hex(opened.value().seed), to_hex(key_.seed));
  }
}

TEST_F(RecoveryBlobTest, refuses_a_blob_it_cannot_read_before_anything_else) {
  const RecoveryBlob blob = sealed();
  crypto::Bytes short_blob(blob.begin(), blob.end() - 1);
  crypto::Bytes long_blob(blob.begin(), blob.end());
  long_blob.push_back(0);
  crypto::Bytes version_two(blob.begin(), blob.end());
  // The length stays right here, so only the version byte can cause the refusal.
  version_two[0] = 0x02;
  for (const crypto::Bytes& bad : {short_blob, long_blob, version_two, crypto::Bytes{}}) {
    SCOPED_TRACE(bad.size());
    // Even with a user id that is not one.
    for (const char* user : {user_id, "not-a-uuid"}) {
      // The malformed user id gets the same answer as the good one, which shows that the blob's
      // form is checked first.
      EXPECT_EQ(open_error(bad, user, secret_, key_.public_key),
                "recovery: not a recovery blob this app can read");
    }
  }
}

TEST_F(RecoveryBlobTest, refuses_a_blob_of_another_account_key_even_with_the_right_words) {
  const RecoveryBlob blob = sealed();
  const AccountKey other = account_key_generate().value();
  // The short key is a true prefix of the right one: a comparison over the shorter length would
  // accept it, and the empty key as well.
  const crypto::Bytes short_key(key_.public_key.begin(), key_.public_key.end() - 1);
  for (const crypto::Bytes& expected : {other.public_key, short_key, crypto::Bytes{}}) {
    SCOPED_TRACE(to_hex(expected));
    EXPECT_EQ(open_error(blob, user_id, secret_, expected),
              "recovery: the recovery blob is for another account key");
  }
}

TEST_F(RecoveryBlobTest, other_words_another_user_or_a_changed_byte_give_wrong_recovery_key) {
  const RecoveryBlob blob = sealed();
  const RecoverySecret other_secret = recovery_secret_generate().value();
  // A wrong user, wrong words and damaged bytes share one error, since a failed authentication tag
  // does not tell which of them was at fault.
  EXPECT_EQ(open_error(blob, other_user_id, secret_, key_.public_key),
            "recovery: wrong recovery key");
  EXPECT_EQ(open_error(blob, user_id, other_secret, key_.public_key),
            "recovery: wrong recovery key");
  // Every byte of the nonce, the sealed seed and the tag.
  for (std::size_t at = 33; at < recovery_blob_bytes; ++at) {
    SCOPED_TRACE(at);
    RecoveryBlob changed = blob;
    // A single flipped bit is the smallest change there is, and the tag must catch it at every
    // position.
    changed[at] ^= 0x01;
    EXPECT_EQ(open_error(changed, user_id, secret_, key_.public_key),
              "recovery: wrong recovery key");
  }
  // A changed public key is another account key; expected as changed, the tag still fails.
  RecoveryBlob changed_key = blob;
  changed_key[5] ^= 0x80;
  EXPECT_EQ(open_error(changed_key, user_id, secret_, key_.public_key),
            "recovery: the recovery blob is for another account key");
  // Bytes 1 to 32 are the changed key itself, so the comparison with the expected key passes. The
  // failure that follows shows that the public key is bound into the sealing and is not just a
  // label.
  const crypto::Bytes expected_changed(changed_key.begin() + 1, changed_key.begin() + 33);
  EXPECT_EQ(open_error(changed_key, user_id, secret_, expected_changed),
            "recovery: wrong recovery key");
}

TEST_F(RecoveryBlobTest, a_seed_that_does_not_give_the_blobs_key_is_refused) {
  // Sealed by someone who put one key's seed beside another key.
  const AccountKey other = account_key_generate().value();
  // Sealing accepts the pair, and the expected key, the words and the tag are all right when it is
  // opened. Only deriving the public key again from the decrypted seed reveals the mismatch.
  const AccountKey mismatched{key_.seed, other.public_key};
  auto blob = recovery_blob_seal(mismatched, user_id, secret_);
  ASSERT_TRUE(blob.ok()) << blob.error().text();
  EXPECT_EQ(open_error(blob.value(), user_id, secret_, other.public_key),
            "recovery: the recovery blob does not match its key");
}

TEST_F(RecoveryBlobTest, a_user_id_that_is_not_a_uuid_is_refused_on_both_sides) {
  const RecoveryBlob blob = sealed();
  // An empty id, one of 35 characters, and one of the right length that ends in g, which is not a
  // hex digit.
  for (const char* bad :
       {"", "0b6f3f0e-8a59-4d2c-9a41-5f0f1c6e2d7", "0b6f3f0e-8a59-4d2c-9a41-5f0f1c6e2d7g"}) {
    SCOPED_TRACE(bad);
    auto seal = recovery_blob_seal(key_, bad, secret_);
    ASSERT_FALSE(seal.ok());
    EXPECT_EQ(seal.error().kind(), E2eError::Kind::BadCredential);
    EXPECT_EQ(seal.error().text(), "bad credential: not a UUID");
    EXPECT_EQ(open_error(blob, bad, secret_, key_.public_key), "bad credential: not a UUID");
  }
}

TEST_F(RecoveryBlobTest, an_account_key_of_the_wrong_size_is_not_sealed) {
  // The seed is one byte short while the public key is whole, so the seed's size alone must stop
  // the sealing.
  AccountKey short_seed{crypto::SecretBytes(key_.seed.begin(), key_.seed.end() - 1),
                        key_.public_key};
  auto blob = recovery_blob_seal(short_seed, user_id, secret_);
  ASSERT_FALSE(blob.ok());
  EXPECT_EQ(blob.error().kind(), E2eError::Kind::RecoveryFailure);
  EXPECT_EQ(blob.error().text(), "recovery: could not encrypt");
}

}  // namespace
}  // namespace zelto::chat_e2e
