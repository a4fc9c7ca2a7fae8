#pragma once
// HPKE base mode (RFC 9180) with HKDF-SHA256 and AES-128-GCM over the KEM given: the setups, the
// single-shot seal and open, and the secret export.

#include "base/random.hpp"
#include "chat-e2e/crypto/bytes.hpp"
#include "chat-e2e/crypto/error.hpp"
#include "chat-e2e/hpke/context.hpp"
#include "chat-e2e/hpke/kem.hpp"

namespace zelto::hpke {

struct SenderSetup {
  crypto::Bytes enc;
  Context context;
};

struct Sealed {
  crypto::Bytes enc;
  crypto::Bytes ciphertext;
};

class Hpke {
 public:
  explicit Hpke(const Kem& kem);

  const Kem& kem() const { return kem_; }

  crypto::Result<SenderSetup> setup_sender(crypto::BytesView recipient_public_key,
                                           crypto::BytesView info,
                                           base::RandomSource& random) const;
  crypto::Result<Context> setup_receiver(crypto::BytesView enc,
                                         crypto::BytesView recipient_private_key,
                                         crypto::BytesView info) const;

  crypto::Result<Sealed> seal(crypto::BytesView recipient_public_key, crypto::BytesView info,
                              crypto::BytesView aad, crypto::BytesView plaintext,
                              base::RandomSource& random) const;
  // The same seal with the info's part of the key schedule made once beforehand (see
  // Context::key_schedule_context), for many seals under one info.
  crypto::Bytes key_schedule_context(crypto::BytesView info) const;
  crypto::Result<Sealed> seal_with_schedule(crypto::BytesView recipient_public_key,
                                            crypto::BytesView schedule_context,
                                            crypto::BytesView aad, crypto::BytesView plaintext,
                                            base::RandomSource& random) const;
  // seal_with_schedule to each recipient in turn, each its own plaintext, giving what those
  // calls one after the other would from the same randomness (see Kem::encapsulate_each).
  crypto::Result<std::vector<Sealed>> seal_each_with_schedule(
      std::span<const crypto::BytesView> recipient_public_keys, crypto::BytesView schedule_context,
      crypto::BytesView aad, std::span<const crypto::BytesView> plaintexts,
      base::RandomSource& random) const;
  crypto::Result<crypto::SecretBytes> open(crypto::BytesView enc,
                                           crypto::BytesView recipient_private_key,
                                           crypto::BytesView info, crypto::BytesView aad,
                                           crypto::BytesView ciphertext) const;
  // The same for a recipient that holds its public key, which must be the private key's: the
  // KEM does not derive it again (see Kem::decapsulate).
  crypto::Result<crypto::SecretBytes> open(crypto::BytesView enc,
                                           crypto::BytesView recipient_private_key,
                                           crypto::BytesView recipient_public_key,
                                           crypto::BytesView info, crypto::BytesView aad,
                                           crypto::BytesView ciphertext) const;

 private:
  const Kem& kem_;
  crypto::Bytes suite_id_;  // "HPKE" ‖ kem_id ‖ kdf_id ‖ aead_id
};

}  // namespace zelto::hpke
