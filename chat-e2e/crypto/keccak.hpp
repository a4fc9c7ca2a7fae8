#pragma once
// The Keccak-f[1600] sponge of FIPS 202, written here because OpenSSL 3.0 squeezes SHAKE only
// once: the rejection sampling of ML-KEM reads an output stream whose length it learns as it goes.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "chat-e2e/crypto/bytes.hpp"

namespace zelto::crypto {

void keccak_f1600(std::array<std::uint64_t, 25>& state);

class KeccakSponge {
 public:
  // rate_bytes: 200 minus twice the security strength in bytes; domain: the suffix bits and the
  // first padding bit, 0x06 for SHA-3 and 0x1f for SHAKE.
  KeccakSponge(std::size_t rate_bytes, std::uint8_t domain);
  KeccakSponge(const KeccakSponge&) = default;
  KeccakSponge& operator=(const KeccakSponge&) = default;
  ~KeccakSponge();

  // Input may come in any number of pieces, all before the first squeeze.
  void absorb(BytesView data);
  // Output comes in any number of pieces: the concatenation is one stream.
  void squeeze(std::span<std::uint8_t> out);

 private:
  void pad_and_switch();

  std::array<std::uint64_t, 25> state_{};
  std::size_t rate_;
  std::uint8_t domain_;
  std::size_t offset_ = 0;
  bool squeezing_ = false;
};

}  // namespace zelto::crypto
