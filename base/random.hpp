#pragma once
// Injectable randomness: everything that draws takes a source from its caller, so the program
// draws from the system and tests replay a seed.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "base/result.hpp"
#include "base/wiping_allocator.hpp"

namespace zelto::base {

class RandomSource {
 public:
  virtual ~RandomSource() = default;

  virtual void fill(std::span<std::uint8_t> out) = 0;
  // For a draw whose failure the caller reports itself: the bytes, or the source's description
  // of why it has none, never a partial fill taken for a whole one. A source that cannot fail
  // fills and succeeds.
  virtual Result<void, std::string> fill_or_fail(std::span<std::uint8_t> out);

  // `size` bytes in wiped memory, for key material.
  WipingVector<std::uint8_t> secret(std::size_t size);
  // Eight bytes from fill(), read little-endian.
  std::uint64_t next_u64();
  // Uniform in [0, bound) without modulo bias: draws below 2^64 mod bound are rejected and
  // redrawn. `bound` must be positive; 0 yields 0.
  std::uint64_t uniform(std::uint64_t bound);
  // Uniform in [0, 1) with 53 random bits, for jitter.
  double uniform_real();
};

// The operating system's secure source (getrandom), read again after a signal.
class SystemRandom final : public RandomSource {
 public:
  // If the source ever fails the process aborts: carrying on would hand out predictable bytes
  // where keys and nonces are expected.
  void fill(std::span<std::uint8_t> out) override;
  // Fails, with the system's description, where fill() would abort.
  Result<void, std::string> fill_or_fail(std::span<std::uint8_t> out) override;

  // The same bytes for a caller that reports the failure itself: the system's description of it.
  static Result<void, std::string> try_fill(std::span<std::uint8_t> out);
};

// Deterministic xoshiro256** seeded through splitmix64, one stream however it is read (a fill of
// 37 bytes and one of 63 give the bytes of one fill of 100). Not for secrets.
class SeededRandom final : public RandomSource {
 public:
  explicit SeededRandom(std::uint64_t seed);
  // A seed of any length, through SHA-256, for tests that name their stream by a text.
  explicit SeededRandom(std::span<const std::uint8_t> seed);
  void fill(std::span<std::uint8_t> out) override;

 private:
  std::uint64_t next();
  std::uint64_t s_[4] = {};
  std::uint64_t word_ = 0;           // the last word drawn,
  std::size_t word_bytes_left_ = 0;  // of which these high bytes are not handed out yet
};

}  // namespace zelto::base
