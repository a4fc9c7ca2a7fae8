// A recovery blob sealed by node's own crypto from fixed inputs (tests/testdata/recovery): ours,
// sealed from the same inputs, is the same 93 bytes, and it opens to the same seed.

#include <gtest/gtest.h>

#include "chat-e2e/recovery/recovery_blob.hpp"
#include "chat-e2e/test_vectors.hpp"

namespace zelto::chat_e2e {
namespace {

using zelto::test::from_hex;
using zelto::test::to_hex;

TEST(RecoveryGoldenBlob, is_sealed_byte_for_byte_and_opens) {
  const auto cases = zelto::test::testdata_cases("recovery/golden_blob.txt");
  ASSERT_EQ(cases.size(), 1u);
  const auto& golden = cases.front();
  const auto secret = *RecoverySecret::from_bytes(from_hex(golden.at("secret")));
  const auto key = account_key_from_seed(from_hex(golden.at("seed"))).value();
  EXPECT_EQ(to_hex(key.public_key), golden.at("public_key"));
  RecoveryNonce nonce;
  const auto nonce_bytes = from_hex(golden.at("nonce"));
  ASSERT_EQ(nonce_bytes.size(), nonce.size());
  std::copy(nonce_bytes.begin(), nonce_bytes.end(), nonce.begin());

  auto blob = recovery_blob_seal_with_nonce(key, golden.at("user_id"), secret, nonce);
  ASSERT_TRUE(blob.ok()) << blob.error().text();
  EXPECT_EQ(to_hex(blob.value()), golden.at("blob"));

  auto opened = recovery_blob_open(from_hex(golden.at("blob")), golden.at("user_id"), secret,
                                   from_hex(golden.at("public_key")));
  ASSERT_TRUE(opened.ok()) << opened.error().text();
  EXPECT_EQ(to_hex(opened.value().seed), golden.at("seed"));
}

}  // namespace
}  // namespace zelto::chat_e2e
