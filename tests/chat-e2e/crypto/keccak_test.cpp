// Our sponge against OpenSSL's one-shot SHA-3 and SHAKE, across the rate boundaries and with the
// output squeezed in pieces.

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include "chat-e2e/crypto/sha3.hpp"
#include "chat-e2e/test_vectors.hpp"

namespace zelto::crypto {
namespace {

Bytes openssl_digest(const EVP_MD* md, BytesView input, std::size_t out_size) {
  Bytes out(out_size);
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  EXPECT_EQ(EVP_DigestInit_ex(ctx, md, nullptr), 1);
  EXPECT_EQ(EVP_DigestUpdate(ctx, input.data(), input.size()), 1);
  if (EVP_MD_get_flags(md) & EVP_MD_FLAG_XOF) {
    EXPECT_EQ(EVP_DigestFinalXOF(ctx, out.data(), out.size()), 1);
  } else {
    EXPECT_EQ(EVP_DigestFinal_ex(ctx, out.data(), nullptr), 1);
  }
  EVP_MD_CTX_free(ctx);
  return out;
}

Bytes pattern(std::size_t size) {
  Bytes out(size);
  for (std::size_t i = 0; i < size; ++i) out[i] = static_cast<std::uint8_t>(i * 7 + 3);
  return out;
}

// Around both SHAKE rates (136 and 168 bytes) and SHA3-512's (72).
constexpr std::size_t input_sizes[] = {0, 1, 71, 72, 73, 135, 136, 137, 167, 168, 169, 500};

TEST(Keccak, sha3_matches_openssl_for_every_input_size) {
  for (std::size_t size : input_sizes) {
    SCOPED_TRACE(size);
    const Bytes input = pattern(size);
    const auto ours256 = sha3_256(input);
    const auto ours512 = sha3_512(input);
    EXPECT_EQ(Bytes(ours256.begin(), ours256.end()), openssl_digest(EVP_sha3_256(), input, 32));
    EXPECT_EQ(Bytes(ours512.begin(), ours512.end()), openssl_digest(EVP_sha3_512(), input, 64));
  }
}

TEST(Keccak, shake_squeezed_in_pieces_is_the_one_shot_stream) {
  // Pieces that cross block boundaries at odd places, and an empty one.
  const std::size_t pieces[] = {1, 0, 31, 136, 168, 5, 300, 2};
  std::size_t total = 0;
  for (std::size_t piece : pieces) total += piece;
  for (std::size_t size : input_sizes) {
    SCOPED_TRACE(size);
    const Bytes input = pattern(size);
    Shake128 shake128;
    Shake256 shake256;
    // Absorbed in two pieces as well: the split must not matter.
    const std::size_t half = size / 2;
    for (Shake* shake : {static_cast<Shake*>(&shake128), static_cast<Shake*>(&shake256)}) {
      shake->absorb(BytesView(input).first(half));
      shake->absorb(BytesView(input).subspan(half));
    }
    Bytes out128;
    Bytes out256;
    for (std::size_t piece : pieces) {
      Bytes chunk(piece);
      shake128.squeeze(chunk);
      out128.insert(out128.end(), chunk.begin(), chunk.end());
      shake256.squeeze(chunk);
      out256.insert(out256.end(), chunk.begin(), chunk.end());
    }
    EXPECT_EQ(out128, openssl_digest(EVP_shake128(), input, total));
    EXPECT_EQ(out256, openssl_digest(EVP_shake256(), input, total));
  }
}

}  // namespace
}  // namespace zelto::crypto
