#pragma once
// Injectable randomness. Security-relevant bytes come from SystemRandom (the OpenSSL CSPRNG);
// tests use SeededRandom, which repeats the same stream for the same seed.

#include <cstdint>
#include <span>

namespace zelto::core {

class RandomSource {
 public:
  virtual ~RandomSource() = default;

  virtual void fill(std::span<std::uint8_t> out) = 0;

  // Eight bytes from fill(), read little-endian.
  std::uint64_t next_u64();
  // Uniform in [0, bound) without modulo bias: draws below 2^64 mod bound are rejected and
  // redrawn. `bound` must be positive; 0 yields 0.
  std::uint64_t uniform(std::uint64_t bound);
  // Uniform in [0, 1) with 53 random bits, for jitter.
  double uniform_real();
};

// The OpenSSL CSPRNG. If it ever fails the process aborts: carrying on would hand out
// predictable bytes where keys and nonces are expected.
class SystemRandom final : public RandomSource {
 public:
  void fill(std::span<std::uint8_t> out) override;
};

// Deterministic xoshiro256** seeded through splitmix64. Not for secrets.
class SeededRandom final : public RandomSource {
 public:
  explicit SeededRandom(std::uint64_t seed);
  void fill(std::span<std::uint8_t> out) override;

 private:
  std::uint64_t next();
  std::uint64_t s_[4];
};

}  // namespace zelto::core
