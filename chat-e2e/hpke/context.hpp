#pragma once
// An HPKE encryption context after setup (RFC 9180 section 5.2): the AEAD key, the base nonce,
// the sequence number and the exporter secret. A sender seals and a receiver opens in order; both
// can export.

#include <cstddef>
#include <cstdint>

#include "chat-e2e/crypto/bytes.hpp"
#include "chat-e2e/crypto/error.hpp"

namespace zelto::hpke {

class Context {
 public:
  // The key schedule of base mode (no pre-shared key), for the suite id given.
  static crypto::Result<Context> from_shared_secret(crypto::BytesView suite_id,
                                                    crypto::BytesView shared_secret,
                                                    crypto::BytesView info);
  // The part of it that depends on the info alone, key_schedule_context: mode, psk_id_hash and
  // info_hash. A sender sealing to many recipients under one long info, such as a Welcome's,
  // hashes the info once with it.
  static crypto::Bytes key_schedule_context(crypto::BytesView suite_id, crypto::BytesView info);
  // The rest of the key schedule, from a key_schedule_context made for the same suite id.
  static crypto::Result<Context> from_key_schedule_context(crypto::BytesView suite_id,
                                                           crypto::BytesView shared_secret,
                                                           crypto::BytesView schedule_context);

  crypto::Result<crypto::Bytes> seal(crypto::BytesView aad, crypto::BytesView plaintext);
  // A failed open leaves the sequence number where it was.
  crypto::Result<crypto::SecretBytes> open(crypto::BytesView aad, crypto::BytesView ciphertext);
  crypto::Result<crypto::SecretBytes> export_secret(crypto::BytesView exporter_context,
                                                    std::size_t length) const;

 private:
  Context() = default;
  crypto::Result<crypto::Bytes> next_nonce() const;

  crypto::Bytes suite_id_;
  crypto::SecretBytes key_;
  crypto::SecretBytes base_nonce_;
  crypto::SecretBytes exporter_secret_;
  std::uint64_t sequence_ = 0;
};

}  // namespace zelto::hpke
