/*
 * Derives integers and reals from a single virtual byte source, so both generators share the same
 * conversions. Every number starts as eight bytes from fill(), and uniform() may take several such
 * draws for one result. The seeded generator therefore repeats its results only when the same
 * calls are made in the same order.
 */
#include "core/base/random.hpp"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include <openssl/rand.h>

namespace zelto::core {

std::uint64_t RandomSource::next_u64() {
  std::uint8_t bytes[8];
  fill(bytes);
  std::uint64_t value = 0;
  // Going from the last byte down leaves bytes[0] lowest, whatever the machine's own byte order.
  for (int i = 7; i >= 0; --i) value = (value << 8) | bytes[i];
  return value;
}

std::uint64_t RandomSource::uniform(std::uint64_t bound) {
  if (bound == 0) return 0;
  // 2^64 mod bound, computed in 64 bits: the lowest draws that would make small results
  // more likely than large ones.
  const std::uint64_t reject_below = (0 - bound) % bound;
  for (;;) {
    const std::uint64_t draw = next_u64();
    // For bound 10, 2^64 mod 10 is 6, so draws 0 to 5 are redrawn and the count of those left is a
    // multiple of 10.
    if (draw >= reject_below) return draw % bound;
  }
}

// 53 bits fit a double exactly, so the largest result is 1 - 2^-53 and rounding never yields 1.0.
double RandomSource::uniform_real() { return static_cast<double>(next_u64() >> 11) * 0x1.0p-53; }

void SystemRandom::fill(std::span<std::uint8_t> out) {
  while (!out.empty()) {
    // RAND_bytes takes its length as an int, so larger spans are filled in chunks.
    const std::size_t chunk = std::min<std::size_t>(out.size(), INT_MAX);
    if (RAND_bytes(out.data(), static_cast<int>(chunk)) != 1) {
      std::fputs("fatal: the system random generator failed\n", stderr);
      std::abort();
    }
    out = out.subspan(chunk);
  }
}

namespace {

std::uint64_t splitmix64(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9e3779b97f4a7c15);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9;
  z = (z ^ (z >> 27)) * 0x94d049bb133111eb;
  return z ^ (z >> 31);
}

std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

}  // namespace

SeededRandom::SeededRandom(std::uint64_t seed) {
  // Each call advances the local seed, giving four different words; the state thus cannot be all
  // zero, which xoshiro would never leave.
  for (auto& word : s_) word = splitmix64(seed);
}

std::uint64_t SeededRandom::next() {
  const std::uint64_t result = rotl(s_[1] * 5, 7) * 9;
  const std::uint64_t t = s_[1] << 17;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = rotl(s_[3], 45);
  return result;
}

// Unused bytes of the last word are dropped, so two fills of 4 bytes differ from one fill of 8.
void SeededRandom::fill(std::span<std::uint8_t> out) {
  std::size_t i = 0;
  while (i < out.size()) {
    std::uint64_t word = next();
    for (int b = 0; b < 8 && i < out.size(); ++b, ++i) {
      out[i] = static_cast<std::uint8_t>(word);
      word >>= 8;
    }
  }
}

}  // namespace zelto::core
