#pragma once
// SHA3-256, SHA3-512 and the SHAKE extendable-output functions, on the sponge of keccak.hpp.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "chat-e2e/crypto/bytes.hpp"
#include "chat-e2e/crypto/keccak.hpp"

namespace zelto::crypto {

std::array<std::uint8_t, 32> sha3_256(BytesView data);
std::array<std::uint8_t, 64> sha3_512(BytesView data);

// An extendable-output function read incrementally: absorb everything, then squeeze as much as
// wanted, in as many pieces as wanted.
class Shake {
 public:
  void absorb(BytesView data) { sponge_.absorb(data); }
  void squeeze(std::span<std::uint8_t> out) { sponge_.squeeze(out); }

 protected:
  explicit Shake(std::size_t rate_bytes) : sponge_(rate_bytes, 0x1f) {}

 private:
  KeccakSponge sponge_;
};

class Shake128 : public Shake {
 public:
  Shake128() : Shake(168) {}
};

class Shake256 : public Shake {
 public:
  Shake256() : Shake(136) {}
};

}  // namespace zelto::crypto
