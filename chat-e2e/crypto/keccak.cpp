/*
 * Runs the Keccak-f[1600] permutation and a byte-wise sponge over it. Two tables worked out at
 * compile time drive the permutation; absorbing XORs input into the first rate_ bytes of the
 * state, and the first squeeze pads, permutes and switches phase. offset_ is the position in the
 * current block for both phases, so absorbing has to be over before output is read.
 */
#include "chat-e2e/crypto/keccak.hpp"

#include <cassert>

#include "chat-e2e/crypto/bytes.hpp"

namespace zelto::crypto {
namespace {

constexpr int rounds = 24;

// The round constants of ι, from the degree-8 LFSR rc(t) of FIPS 202 section 3.2.5.
constexpr std::array<std::uint64_t, rounds> make_round_constants() {
  std::array<std::uint64_t, rounds> constants{};
  std::uint8_t lfsr = 1;
  for (int round = 0; round < rounds; ++round) {
    for (int j = 0; j < 7; ++j) {
      // j picks bits 0, 1, 3, 7, 15, 31 and 63. The register runs on from round to round without a
      // reset: round 0 gives 1, round 1 gives 0x8082.
      if (lfsr & 1) constants[round] |= std::uint64_t{1} << ((1 << j) - 1);
      lfsr = static_cast<std::uint8_t>((lfsr << 1) ^ ((lfsr & 0x80) ? 0x71 : 0));
    }
  }
  return constants;
}

// The rotation offsets of ρ, walking (x, y) → (y, 2x + 3y) from (1, 0) (section 3.2.2).
constexpr std::array<int, 25> make_rotations() {
  std::array<int, 25> offsets{};
  int x = 1;
  int y = 0;
  for (int t = 0; t < 24; ++t) {
    // The first steps give lane (1, 0) offset 1, (0, 2) offset 3 and (2, 1) offset 6. The walk
    // never reaches (0, 0), which keeps 0.
    offsets[x + 5 * y] = ((t + 1) * (t + 2) / 2) % 64;
    const int next_y = (2 * x + 3 * y) % 5;
    x = y;
    y = next_y;
  }
  return offsets;
}

constexpr auto round_constants = make_round_constants();
constexpr auto rotations = make_rotations();

constexpr std::uint64_t rotate_left(std::uint64_t lane, int by) {
  // Lane (0, 0) rotates by 0, and shifting a 64-bit value by 64 would be undefined.
  return by == 0 ? lane : (lane << by) | (lane >> (64 - by));
}

}  // namespace

void keccak_f1600(std::array<std::uint64_t, 25>& a) {
  // A second array, because ρ and π scatter lanes that are still to be read, and χ needs each row
  // unchanged while it writes a.
  std::array<std::uint64_t, 25> b{};
  for (int round = 0; round < rounds; ++round) {
    // θ
    std::uint64_t column[5];
    for (int x = 0; x < 5; ++x) column[x] = a[x] ^ a[x + 5] ^ a[x + 10] ^ a[x + 15] ^ a[x + 20];
    for (int x = 0; x < 5; ++x) {
      const std::uint64_t d = column[(x + 4) % 5] ^ rotate_left(column[(x + 1) % 5], 1);
      for (int y = 0; y < 25; y += 5) a[x + y] ^= d;
    }
    // ρ and π: the lane at (x, y) moves to (y, 2x + 3y).
    for (int x = 0; x < 5; ++x) {
      for (int y = 0; y < 5; ++y) {
        b[y + 5 * ((2 * x + 3 * y) % 5)] = rotate_left(a[x + 5 * y], rotations[x + 5 * y]);
      }
    }
    // χ
    for (int y = 0; y < 25; y += 5) {
      for (int x = 0; x < 5; ++x) {
        a[x + y] = b[x + y] ^ (~b[(x + 1) % 5 + y] & b[(x + 2) % 5 + y]);
      }
    }
    // ι
    a[0] ^= round_constants[round];
  }
  base::wipe(b.data(), sizeof(b));
}

KeccakSponge::KeccakSponge(std::size_t rate_bytes, std::uint8_t domain)
    : rate_(rate_bytes), domain_(domain) {
  assert(rate_bytes > 0 && rate_bytes < 200 && rate_bytes % 8 == 0);
}

KeccakSponge::~KeccakSponge() { base::wipe(state_.data(), sizeof(state_)); }

void KeccakSponge::absorb(BytesView data) {
  assert(!squeezing_);
  for (std::uint8_t byte : data) {
    // Lanes are filled from their low byte: offset 10 is lane 1, shifted by 16.
    state_[offset_ / 8] ^= std::uint64_t{byte} << (8 * (offset_ % 8));
    // Permuting as soon as the block is full keeps offset_ below rate_, so padding has a byte to
    // go to; input of exactly one block is followed by a block of padding alone.
    if (++offset_ == rate_) {
      keccak_f1600(state_);
      offset_ = 0;
    }
  }
}

void KeccakSponge::pad_and_switch() {
  // pad10*1 with the domain bits in front; both ends may fall into one byte.
  state_[offset_ / 8] ^= std::uint64_t{domain_} << (8 * (offset_ % 8));
  state_[(rate_ - 1) / 8] ^= std::uint64_t{0x80} << (8 * ((rate_ - 1) % 8));
  keccak_f1600(state_);
  offset_ = 0;
  squeezing_ = true;
}

void KeccakSponge::squeeze(std::span<std::uint8_t> out) {
  if (!squeezing_) pad_and_switch();
  for (std::uint8_t& byte : out) {
    // Permutes only when another byte is wanted, so offset_ may rest at rate_ between calls and
    // the next call carries on from there.
    if (offset_ == rate_) {
      keccak_f1600(state_);
      offset_ = 0;
    }
    byte = static_cast<std::uint8_t>(state_[offset_ / 8] >> (8 * (offset_ % 8)));
    ++offset_;
  }
}

}  // namespace zelto::crypto
