#pragma once
// The two cipher suites this system runs. Both hash with SHA-256, derive with HKDF-SHA256,
// encrypt with AES-128-GCM and sign with Ed25519; they differ in the KEM of their HPKE:
//   1  MLS_128_DHKEMX25519_AES128GCM_SHA256_Ed25519
//   16 MLS_128_MLKEM768X25519_AES128GCM_SHA256_Ed25519 (X-Wing)

#include <cstddef>
#include <cstdint>

#include "chat-e2e/hpke/hpke.hpp"
#include "chat-e2e/mls/wire/error.hpp"

namespace zelto::mls {

constexpr std::size_t hash_bytes = 32;        // Nh, also the KDF's extract size
constexpr std::size_t aead_key_bytes = 16;    // Nk
constexpr std::size_t aead_nonce_bytes = 12;  // Nn

class CipherSuite {
 public:
  std::uint16_t id() const { return id_; }
  const hpke::Hpke& hpke() const { return hpke_; }

 private:
  friend Result<const CipherSuite*> cipher_suite(std::uint16_t id);
  CipherSuite(std::uint16_t id, const hpke::Kem& kem) : id_(id), hpke_(kem) {}

  std::uint16_t id_;
  hpke::Hpke hpke_;
};

// wrong_suite for any number but 1 and 16.
Result<const CipherSuite*> cipher_suite(std::uint16_t id);

}  // namespace zelto::mls
