#pragma once
// The client's random generator: HMAC_DRBG with SHA-256 (NIST SP 800-90A), seeded once from the
// operating system when the client opens. Its key and value are wiped when it is dropped.

#include <cstdint>
#include <span>

#include "base/random.hpp"
#include "chat-e2e/crypto/bytes.hpp"

namespace zelto::chat_e2e {

class HmacDrbg final : public base::RandomSource {
 public:
  // Instantiation from entropy, nonce and the personalisation text.
  HmacDrbg(crypto::BytesView entropy, crypto::BytesView nonce, crypto::BytesView personalisation);

  // Requests of at most 65,536 bytes each, as the standard bounds one request.
  void fill(std::span<std::uint8_t> out) override;

 private:
  void update(crypto::BytesView data);

  crypto::SecretBytes key_;
  crypto::SecretBytes value_;
  std::uint64_t requests_ = 0;
};

}  // namespace zelto::chat_e2e
