// ML-KEM-768 against the published cases: every intermediate value of one run, decapsulations a
// zero-terminated comparison gets wrong, and key generations with long rejection sampling.

#include <gtest/gtest.h>

#include <sstream>

#include "chat-e2e/crypto/sha3.hpp"
#include "chat-e2e/kem/k_pke.hpp"
#include "chat-e2e/kem/ml_kem768.hpp"
#include "chat-e2e/kem/ml_kem_encode.hpp"
#include "chat-e2e/kem/ml_kem_field.hpp"
#include "chat-e2e/kem/ml_kem_poly.hpp"
#include "chat-e2e/kem/ml_kem_sample.hpp"
#include "chat-e2e/test_vectors.hpp"

namespace zelto::kem {
namespace {

using crypto::Bytes;
using crypto::BytesView;
using test::from_hex;
using test::to_hex;

// "{1, 2, 3}" as written in the intermediate-values file.
mlkem::Poly poly_of(const std::string& text) {
  mlkem::Poly f;
  std::istringstream in(text.substr(1));
  for (auto& coefficient : f.c) {
    char separator;
    in >> coefficient >> separator;
  }
  return f;
}

std::string hex_of(BytesView bytes) { return to_hex(bytes); }

// The intermediate-value and unlucky-sample files were made before FIPS 203 added the rank byte k
// to the input of G in key generation: their (ρ, σ) is G(d). Everything after that step, and
// encapsulation and decapsulation, are as final; the X-Wing vectors cover the final G(d ‖ k).
MlKemKeyPair key_pair_without_rank_byte(BytesView d, BytesView z) {
  const auto rho_sigma = crypto::sha3_512(d);
  auto pke = mlkem::pke_key_pair_from_seeds(BytesView(rho_sigma).first(32),
                                            BytesView(rho_sigma).subspan(32));
  const auto ek_hash = crypto::sha3_256(pke.encryption_key);
  return {pke.encryption_key, crypto::concat<crypto::SecretBytes>(
                                  {pke.decryption_key, pke.encryption_key, ek_hash, z})};
}

TEST(MlKem768, reproduces_every_intermediate_value) {
  const auto cases = test::testdata_cases("pq/mlkem768-intermediate.txt");
  ASSERT_EQ(cases.size(), 1u);
  const auto& v = cases[0];
  const Bytes d = from_hex(v.at("d"));
  const Bytes rho = from_hex(v.at("ρ"));
  const auto rho_sigma = crypto::sha3_512(d);
  EXPECT_EQ(hex_of(BytesView(rho_sigma).first(32)), v.at("ρ"));

  // Key generation, step by step.
  const auto matrix = mlkem::sample_matrix(rho);
  EXPECT_EQ(matrix[0][0].c, poly_of(v.at("A[0, 0]")).c);
  const Bytes sigma = from_hex(v.at("σ"));
  mlkem::Poly s0 = mlkem::sample_noise(sigma, 0);
  EXPECT_EQ(s0.c, poly_of(v.at("s[0]")).c);
  mlkem::ntt(s0);
  EXPECT_EQ(s0.c, poly_of(v.at("NTT(s[0])")).c);
  mlkem::inverse_ntt(s0);
  EXPECT_EQ(s0.c, poly_of(v.at("s[0]")).c);

  const MlKemKeyPair pair = key_pair_without_rank_byte(d, from_hex(v.at("z")));
  EXPECT_EQ(hex_of(pair.encapsulation_key), v.at("ek"));
  EXPECT_EQ(hex_of(pair.decapsulation_key), v.at("dk"));

  // Encapsulation: u[0] before and after compression, v after it, the two halves of c.
  auto encapsulation = ml_kem768_encapsulate(pair.encapsulation_key, from_hex(v.at("m")));
  ASSERT_TRUE(encapsulation.ok());
  const Bytes& c = encapsulation.value().ciphertext;
  EXPECT_EQ(hex_of(c), v.at("c"));
  EXPECT_EQ(hex_of(BytesView(c).first(960)), v.at("c1"));
  EXPECT_EQ(hex_of(BytesView(c).subspan(960)), v.at("c2"));
  EXPECT_EQ(hex_of(encapsulation.value().shared_secret), v.at("K"));
  mlkem::Poly u0 = poly_of(v.at("u[0]"));
  mlkem::compress(u0, 10);
  EXPECT_EQ(u0.c, poly_of(v.at("compress(u[0])")).c);
  mlkem::Poly compressed_v = poly_of(v.at("v"));
  mlkem::compress(compressed_v, 4);
  EXPECT_EQ(compressed_v.c, poly_of(v.at("compress(v)")).c);

  auto decapsulated = ml_kem768_decapsulate(pair.decapsulation_key, c);
  ASSERT_TRUE(decapsulated.ok());
  EXPECT_EQ(hex_of(decapsulated.value()), v.at("K"));

  // A ciphertext that is not the encryption of anything gives K̄ = J(z ‖ c), not an error.
  Bytes tampered = c;
  tampered[0] ^= 1;
  crypto::Shake256 j;
  j.absorb(from_hex(v.at("z")));
  j.absorb(tampered);
  Bytes rejection(32);
  j.squeeze(rejection);
  auto rejected = ml_kem768_decapsulate(pair.decapsulation_key, tampered);
  ASSERT_TRUE(rejected.ok());
  EXPECT_EQ(hex_of(rejected.value()), to_hex(rejection));
}

TEST(MlKem768, decapsulates_the_cases_a_zero_terminated_comparison_gets_wrong) {
  const auto cases = test::testdata_cases("pq/mlkem768-strcmp.txt");
  ASSERT_FALSE(cases.empty());
  for (const auto& v : cases) {
    SCOPED_TRACE(v.at("K"));
    auto key = ml_kem768_decapsulate(from_hex(v.at("dk")), from_hex(v.at("c")));
    ASSERT_TRUE(key.ok());
    EXPECT_EQ(hex_of(key.value()), v.at("K"));
  }
}

TEST(MlKem768, generates_keys_that_need_long_rejection_sampling) {
  const auto cases = test::testdata_cases("pq/mlkem768-unluckysample.txt");
  ASSERT_FALSE(cases.empty());
  for (const auto& v : cases) {
    SCOPED_TRACE(v.at("d"));
    const MlKemKeyPair pair = key_pair_without_rank_byte(from_hex(v.at("d")), from_hex(v.at("z")));
    EXPECT_EQ(hex_of(pair.encapsulation_key), v.at("ek"));
    EXPECT_EQ(hex_of(pair.decapsulation_key), v.at("dk"));
    auto encapsulation = ml_kem768_encapsulate(pair.encapsulation_key, from_hex(v.at("m")));
    ASSERT_TRUE(encapsulation.ok());
    EXPECT_EQ(hex_of(encapsulation.value().ciphertext), v.at("c"));
    EXPECT_EQ(hex_of(encapsulation.value().shared_secret), v.at("K"));
    auto key = ml_kem768_decapsulate(pair.decapsulation_key, from_hex(v.at("c")));
    ASSERT_TRUE(key.ok());
    EXPECT_EQ(hex_of(key.value()), v.at("K"));
  }
}

TEST(MlKem768, refuses_malformed_keys_and_ciphertexts) {
  const Bytes seed(32, 7);
  const auto pair = ml_kem768_key_pair(seed, seed).value();
  const Bytes m(32, 1);

  // A coefficient of t̂ set to 4095, past q: the modulus check.
  Bytes out_of_range = pair.encapsulation_key;
  out_of_range[0] = 0xff;
  out_of_range[1] |= 0x0f;
  EXPECT_EQ(ml_kem768_encapsulate(out_of_range, m).error().code, crypto::ErrorCode::bad_key);
  EXPECT_EQ(ml_kem768_encapsulate(BytesView(pair.encapsulation_key).first(1183), m).error().code,
            crypto::ErrorCode::bad_length);
  EXPECT_EQ(ml_kem768_encapsulate(pair.encapsulation_key, BytesView(m).first(31)).error().code,
            crypto::ErrorCode::bad_length);

  const Bytes c = ml_kem768_encapsulate(pair.encapsulation_key, m).value().ciphertext;
  // H(ek) inside dk no longer matches ek: the hash check.
  Bytes bad_hash(pair.decapsulation_key.begin(), pair.decapsulation_key.end());
  bad_hash[1152 + 1184] ^= 1;
  EXPECT_EQ(ml_kem768_decapsulate(bad_hash, c).error().code, crypto::ErrorCode::bad_key);
  EXPECT_EQ(ml_kem768_decapsulate(pair.decapsulation_key, BytesView(c).first(1087)).error().code,
            crypto::ErrorCode::bad_length);
  EXPECT_EQ(ml_kem768_key_pair(BytesView(seed).first(31), seed).error().code,
            crypto::ErrorCode::bad_length);
}

TEST(MlKemField, divides_and_reduces_exactly_over_their_whole_range) {
  for (std::uint32_t a = 0; a < (1u << 23); ++a) {
    if (mlkem::divide_by_q(a) != a / mlkem::q) FAIL() << "quotient of " << a;
  }
  for (std::uint32_t a : {0u, 1u, 3328u, 3329u, 3330u, 11082241u, 0xffffffffu, 0x80000000u}) {
    EXPECT_EQ(mlkem::reduce(a), a % mlkem::q) << a;
  }
}

}  // namespace
}  // namespace zelto::kem
