/*
 * Turns raw random bytes into integers, bounded integers and reals, all through the virtual
 * fill(), so a source has to supply only that. The system source loops over getrandom; the seeded
 * one hands out the bytes of a generator's 64-bit words. Two sources that give the same bytes
 * therefore give the same derived values.
 */
#include "base/random.hpp"

#include <sys/random.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/sha256.hpp"

namespace zelto::base {

WipingVector<std::uint8_t> RandomSource::secret(std::size_t size) {
  WipingVector<std::uint8_t> bytes(size);
  fill(bytes);
  return bytes;
}

Result<void, std::string> RandomSource::fill_or_fail(std::span<std::uint8_t> out) {
  // fill() has no way to report a failure, so a source whose fill can fail must override this
  // function.
  fill(out);
  return {};
}

std::uint64_t RandomSource::next_u64() {
  std::uint8_t bytes[8];
  fill(bytes);
  std::uint64_t value = 0;
  // Goes from the last byte to the first, so bytes[0] ends up lowest whatever the machine's byte
  // order.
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
    // For a bound of 10, 2^64 mod 10 is 6: draws 0 to 5 are rejected, and the 2^64 - 6 left divide
    // evenly among the ten results.
    if (draw >= reject_below) return draw % bound;
  }
}

// The top 53 bits fit a double exactly, so nothing rounds up to 1; the largest result is 1 -
// 2^-53.
double RandomSource::uniform_real() { return static_cast<double>(next_u64() >> 11) * 0x1.0p-53; }

void SystemRandom::fill(std::span<std::uint8_t> out) {
  if (auto filled = try_fill(out); !filled) {
    std::fprintf(stderr, "fatal: the system random source failed: %s\n", filled.error().c_str());
    std::abort();
  }
}

Result<void, std::string> SystemRandom::fill_or_fail(std::span<std::uint8_t> out) {
  return try_fill(out);
}

Result<void, std::string> SystemRandom::try_fill(std::span<std::uint8_t> out) {
  while (!out.empty()) {
    const ssize_t got = getrandom(out.data(), out.size(), 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      return fail(std::string(std::strerror(errno)));
    }
    // getrandom may deliver fewer bytes than asked, so the loop goes on with the remainder.
    out = out.subspan(static_cast<std::size_t>(got));
  }
  return {};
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
  // Each call advances the seed, so the four words differ and cannot all be zero, a state next()
  // would never leave.
  for (auto& word : s_) word = splitmix64(seed);
}

SeededRandom::SeededRandom(std::span<const std::uint8_t> seed) {
  const Sha256Digest digest = sha256(seed);
  for (std::size_t i = 0; i < digest.size(); ++i) {
    // Digest bytes 0 to 7 form the first word, most significant first, and so on for all four.
    s_[i / 8] = s_[i / 8] << 8 | digest[i];
  }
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

void SeededRandom::fill(std::span<std::uint8_t> out) {
  for (std::uint8_t& byte : out) {
    if (word_bytes_left_ == 0) {
      word_ = next();
      word_bytes_left_ = 8;
    }
    // Unused bytes stay in word_ for the next call, which keeps the stream the same however it is
    // divided.
    byte = static_cast<std::uint8_t>(word_);
    word_ >>= 8;
    --word_bytes_left_;
  }
}

}  // namespace zelto::base
