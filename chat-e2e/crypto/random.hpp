#pragma once
// Where randomness comes from: every operation that needs it takes a generator from its caller,
// so production draws from the system and tests replay a seed.

#include <cstddef>
#include <cstdint>
#include <span>

#include "chat-e2e/crypto/bytes.hpp"
#include "chat-e2e/crypto/secret_bytes.hpp"
#include "chat-e2e/crypto/sha3.hpp"

namespace zelto::crypto {

class RandomSource {
 public:
  virtual ~RandomSource() = default;
  virtual void fill(std::span<std::uint8_t> out) = 0;

  SecretBytes secret(std::size_t size) {
    SecretBytes bytes(size);
    fill(bytes);
    return bytes;
  }
};

// OpenSSL's generator, seeded by the operating system.
class SystemRandom final : public RandomSource {
 public:
  void fill(std::span<std::uint8_t> out) override;
};

// The SHAKE256 stream of a seed: the same seed gives the same bytes, for tests and benchmarks.
class SeededRandom final : public RandomSource {
 public:
  explicit SeededRandom(BytesView seed);
  void fill(std::span<std::uint8_t> out) override { stream_.squeeze(out); }

 private:
  Shake256 stream_;
};

}  // namespace zelto::crypto
