/*
 * Packs polynomials into d-bit fields and back, and rounds coefficients between the range below q
 * and the range below 2^d. Compression goes before packing and decompression after unpacking.
 */
#include "chat-e2e/kem/ml_kem_encode.hpp"

#include <algorithm>
#include <cassert>

#include "chat-e2e/kem/ml_kem_field.hpp"

namespace zelto::kem::mlkem {

void byte_encode(const Poly& f, unsigned d, std::span<std::uint8_t> out) {
  assert(out.size() == 32 * d);
  // Bits are only ORed in below, so old contents would show through.
  std::fill(out.begin(), out.end(), 0);
  std::size_t bit = 0;
  for (std::uint16_t coefficient : f.c) {
    for (unsigned j = 0; j < d; ++j, ++bit) {
      out[bit / 8] |= static_cast<std::uint8_t>(((coefficient >> j) & 1) << (bit % 8));
    }
  }
}

Poly byte_decode(crypto::BytesView in, unsigned d) {
  assert(in.size() == 32 * d);
  Poly f;
  std::size_t bit = 0;
  for (auto& coefficient : f.c) {
    std::uint32_t value = 0;
    for (unsigned j = 0; j < d; ++j, ++bit) value |= ((in[bit / 8] >> (bit % 8)) & 1u) << j;
    // Twelve bits hold values up to 4095 < 2q: one conditional subtraction reduces them.
    coefficient = d == 12 ? subtract_q_if_needed(value) : static_cast<std::uint16_t>(value);
  }
  return f;
}

void compress(Poly& f, unsigned d) {
  for (auto& x : f.c) {
    // ⌈(2^d / q)·x⌋ mod 2^d, as ⌊(x·2^d + ⌊q/2⌋) / q⌋ with q odd.
    const std::uint32_t rounded = divide_by_q((std::uint32_t{x} << d) + q / 2);
    // The mask wraps the top of the range to 0: for d = 4, x = 3328 rounds to 16, which becomes 0.
    x = static_cast<std::uint16_t>(rounded & ((1u << d) - 1));
  }
}

void decompress(Poly& f, unsigned d) {
  for (auto& y : f.c) {
    // Rounds y·q / 2^d to nearest. For y below 2^d the result stays below q: with d = 10, 1023
    // gives 3326.
    y = static_cast<std::uint16_t>((std::uint32_t{y} * q + (1u << (d - 1))) >> d);
  }
}

}  // namespace zelto::kem::mlkem
