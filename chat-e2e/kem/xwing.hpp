#pragma once
// X-Wing, the hybrid of ML-KEM-768 and X25519 with a SHA3-256 combiner. The private key is a
// 32-byte seed from which both component keys are expanded.

#include <cstddef>

#include "base/random.hpp"
#include "chat-e2e/crypto/bytes.hpp"
#include "chat-e2e/crypto/error.hpp"

namespace zelto::kem {

constexpr std::size_t xwing_private_key_bytes = 32;
constexpr std::size_t xwing_public_key_bytes = 1216;
constexpr std::size_t xwing_ciphertext_bytes = 1120;
constexpr std::size_t xwing_shared_secret_bytes = 32;
constexpr std::size_t xwing_encapsulation_seed_bytes = 64;

// The public key of a private seed: pk_M ‖ pk_X.
crypto::Result<crypto::Bytes> xwing_public_key(crypto::BytesView private_key);

struct XWingEncapsulation {
  crypto::Bytes ciphertext;  // ct_M ‖ ct_X
  crypto::SecretBytes shared_secret;
};

// With the 64 bytes of encapsulation randomness given (the ML-KEM message, then the ephemeral
// X25519 key).
crypto::Result<XWingEncapsulation> xwing_encapsulate(crypto::BytesView public_key,
                                                     crypto::BytesView seed);
crypto::Result<XWingEncapsulation> xwing_encapsulate(crypto::BytesView public_key,
                                                     base::RandomSource& random);

crypto::Result<crypto::SecretBytes> xwing_decapsulate(crypto::BytesView private_key,
                                                      crypto::BytesView ciphertext);

}  // namespace zelto::kem
