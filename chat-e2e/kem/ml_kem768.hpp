#pragma once
// ML-KEM-768 (FIPS 203) in its deterministic forms: key generation from the seeds d and z,
// encapsulation from the message m. The callers draw those from their generator.

#include <cstddef>

#include "chat-e2e/crypto/bytes.hpp"
#include "chat-e2e/crypto/error.hpp"

namespace zelto::kem {

constexpr std::size_t ml_kem768_seed_bytes = 32;
constexpr std::size_t ml_kem768_encapsulation_key_bytes = 1184;
constexpr std::size_t ml_kem768_decapsulation_key_bytes = 2400;
constexpr std::size_t ml_kem768_ciphertext_bytes = 1088;
constexpr std::size_t ml_kem768_shared_secret_bytes = 32;

struct MlKemKeyPair {
  crypto::Bytes encapsulation_key;
  crypto::SecretBytes decapsulation_key;
};

struct MlKemEncapsulation {
  crypto::Bytes ciphertext;
  crypto::SecretBytes shared_secret;
};

// ML-KEM.KeyGen_internal(d, z).
crypto::Result<MlKemKeyPair> ml_kem768_key_pair(crypto::BytesView d, crypto::BytesView z);
// ML-KEM.Encaps_internal(ek, m), after the encapsulation key's length and modulus checks.
crypto::Result<MlKemEncapsulation> ml_kem768_encapsulate(crypto::BytesView encapsulation_key,
                                                         crypto::BytesView m);
// ML-KEM.Decaps_internal(dk, c), after the length checks and the key's hash check. A ciphertext
// that does not re-encrypt to itself gives the implicit-rejection key, not an error, and takes
// the same time.
crypto::Result<crypto::SecretBytes> ml_kem768_decapsulate(crypto::BytesView decapsulation_key,
                                                          crypto::BytesView ciphertext);

}  // namespace zelto::kem
