#include "chat-e2e/kem/ml_kem_sample.hpp"

#include <array>
#include <cassert>

#include "chat-e2e/crypto/bytes.hpp"
#include "chat-e2e/crypto/sha3.hpp"
#include "chat-e2e/kem/ml_kem_field.hpp"

namespace zelto::kem::mlkem {
namespace {

constexpr std::size_t eta = 2;

// Rejection sampling reads as much of the stream as it needs; ρ is public, so its branches are.
Poly sample_ntt(crypto::BytesView rho, std::uint8_t column, std::uint8_t row) {
  crypto::Shake128 xof;
  xof.absorb(rho);
  const std::array<std::uint8_t, 2> indexes = {column, row};
  xof.absorb(indexes);
  Poly a;
  std::size_t j = 0;
  std::array<std::uint8_t, 3> c;
  while (j < n) {
    xof.squeeze(c);
    const std::uint32_t d1 = c[0] + 256u * (c[1] & 0x0f);
    const std::uint32_t d2 = (c[1] >> 4) + 16u * c[2];
    if (d1 < q) a.c[j++] = static_cast<std::uint16_t>(d1);
    if (d2 < q && j < n) a.c[j++] = static_cast<std::uint16_t>(d2);
  }
  return a;
}

}  // namespace

PolyMatrix sample_matrix(crypto::BytesView rho) {
  assert(rho.size() == 32);
  PolyMatrix a;
  for (std::uint8_t i = 0; i < k; ++i) {
    for (std::uint8_t j = 0; j < k; ++j) a[i][j] = sample_ntt(rho, j, i);
  }
  return a;
}

Poly sample_noise(crypto::BytesView seed, std::uint8_t counter) {
  assert(seed.size() == 32);
  crypto::Shake256 prf;
  prf.absorb(seed);
  prf.absorb(crypto::BytesView(&counter, 1));
  std::array<std::uint8_t, 64 * eta> bytes;
  base::WipeOnExit wipe_bytes(bytes);
  prf.squeeze(bytes);
  // Each coefficient takes 2η bits: the sum of the first η minus the sum of the next η.
  Poly f;
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint32_t bits = (bytes[i / 2] >> (4 * (i % 2))) & 0x0f;
    const std::uint32_t x = (bits & 1) + ((bits >> 1) & 1);
    const std::uint32_t y = ((bits >> 2) & 1) + ((bits >> 3) & 1);
    f.c[i] = subtract_q_if_needed(x + q - y);
  }
  return f;
}

}  // namespace zelto::kem::mlkem
