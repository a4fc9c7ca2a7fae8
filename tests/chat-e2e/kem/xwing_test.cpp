// X-Wing against its published vectors, and its refusals.

#include <gtest/gtest.h>

#include "chat-e2e/kem/xwing.hpp"
#include "chat-e2e/test_vectors.hpp"

namespace zelto::kem {
namespace {

using crypto::Bytes;
using crypto::BytesView;
using test::from_hex;
using test::to_hex;

TEST(XWing, matches_every_published_vector) {
  const auto vectors = test::testdata_json("pq/xwing-test-vectors.json");
  ASSERT_FALSE(vectors.empty());
  for (const auto& v : vectors) {
    SCOPED_TRACE(v.at("seed").get<std::string>());
    const Bytes sk = from_hex(v.at("sk").get<std::string>());
    // The private key is the seed itself, not an expanded form, so the two fields must be equal.
    EXPECT_EQ(to_hex(sk), v.at("seed").get<std::string>());
    auto pk = xwing_public_key(sk);
    ASSERT_TRUE(pk.ok());
    EXPECT_EQ(to_hex(pk.value()), v.at("pk").get<std::string>());
    // Passing the vector's eseed in place of a random source makes encapsulation deterministic, so
    // ciphertext and secret can be compared exactly.
    auto encapsulation = xwing_encapsulate(pk.value(), from_hex(v.at("eseed").get<std::string>()));
    ASSERT_TRUE(encapsulation.ok());
    EXPECT_EQ(to_hex(encapsulation.value().ciphertext), v.at("ct").get<std::string>());
    EXPECT_EQ(to_hex(encapsulation.value().shared_secret), v.at("ss").get<std::string>());
    auto shared = xwing_decapsulate(sk, encapsulation.value().ciphertext);
    ASSERT_TRUE(shared.ok());
    EXPECT_EQ(to_hex(shared.value()), v.at("ss").get<std::string>());
  }
}

TEST(XWing, refuses_wrong_sizes_and_a_low_order_x25519_part) {
  const Bytes sk(32, 3);
  const Bytes pk = xwing_public_key(sk).value();
  // A fixed seed keeps the run repeatable.
  base::SeededRandom random(sk);
  const Bytes ct = xwing_encapsulate(pk, random).value().ciphertext;
  EXPECT_EQ(xwing_public_key(BytesView(sk).first(31)).error().code, crypto::ErrorCode::bad_length);
  // Each length below is one short of the full size: 1216 for the public key (1184 for ML-KEM-768
  // and 32 for X25519), 64 for the encapsulation seed and 1120 for the ciphertext (1088 and 32).
  EXPECT_EQ(xwing_encapsulate(BytesView(pk).first(1215), random).error().code,
            crypto::ErrorCode::bad_length);
  EXPECT_EQ(xwing_encapsulate(pk, Bytes(63, 0)).error().code, crypto::ErrorCode::bad_length);
  EXPECT_EQ(xwing_decapsulate(sk, BytesView(ct).first(1119)).error().code,
            crypto::ErrorCode::bad_length);
  // The X25519 share is the last 32 bytes. Zeroing it keeps the total length right, so the length
  // check passes and the refusal comes from the X25519 step: an all-zero point gives an all-zero
  // shared secret for any private key.
  Bytes zero_x25519 = ct;
  std::fill(zero_x25519.end() - 32, zero_x25519.end(), 0);
  EXPECT_EQ(xwing_decapsulate(sk, zero_x25519).error().code, crypto::ErrorCode::bad_shared_secret);
  // The same point on the sender's side, this time inside the recipient's public key.
  Bytes zero_public = pk;
  std::fill(zero_public.end() - 32, zero_public.end(), 0);
  EXPECT_EQ(xwing_encapsulate(zero_public, random).error().code,
            crypto::ErrorCode::bad_shared_secret);
}

}  // namespace
}  // namespace zelto::kem
