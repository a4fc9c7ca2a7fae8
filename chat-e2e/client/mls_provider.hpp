#pragma once
// What the MLS layer is handed by the client: its random generator and the suites it runs.

#include <cstdint>
#include <optional>

#include "chat-e2e/client/hmac_drbg.hpp"

namespace zelto::chat_e2e {

class MlsProvider {
 public:
  // Seeded from 32 bytes of entropy and 32 of nonce drawn from the operating system; none when
  // the system source fails.
  static std::optional<MlsProvider> from_system();
  static MlsProvider from_seed(crypto::BytesView entropy, crypto::BytesView nonce);

  base::RandomSource& random() { return random_; }
  static bool supports(std::uint16_t suite);

 private:
  explicit MlsProvider(HmacDrbg random) : random_(std::move(random)) {}

  HmacDrbg random_;
};

}  // namespace zelto::chat_e2e
