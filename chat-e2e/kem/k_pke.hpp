#pragma once
// K-PKE, the public-key encryption under ML-KEM (FIPS 203 section 5), for k = 3.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "chat-e2e/crypto/bytes.hpp"

namespace zelto::kem::mlkem {

constexpr std::size_t pke_encryption_key_bytes = 384 * 3 + 32;
constexpr std::size_t pke_decryption_key_bytes = 384 * 3;
constexpr std::size_t pke_ciphertext_bytes = 32 * (10 * 3 + 4);
constexpr std::size_t message_bytes = 32;

struct PkeKeys {
  crypto::Bytes encryption_key;
  crypto::SecretBytes decryption_key;
};

// (ρ, σ) = G(d ‖ k), then the keys from those two seeds.
PkeKeys pke_key_pair(crypto::BytesView d);
PkeKeys pke_key_pair_from_seeds(crypto::BytesView rho, crypto::BytesView sigma);
// ek is taken as checked; r is the 32-byte randomness.
crypto::Bytes pke_encrypt(crypto::BytesView ek, crypto::BytesView message, crypto::BytesView r);
void pke_decrypt(crypto::BytesView dk, crypto::BytesView ciphertext,
                 std::span<std::uint8_t, message_bytes> message);

}  // namespace zelto::kem::mlkem
