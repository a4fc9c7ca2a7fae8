#pragma once
// A member's Ed25519 signature key pair (scheme ed25519, 0x0807), which signs its leaves, key
// packages and handshake messages.

#include "base/random.hpp"
#include "chat-e2e/crypto/bytes.hpp"
#include "chat-e2e/mls/tree/credential.hpp"
#include "chat-e2e/mls/wire/error.hpp"

namespace zelto::mls {

constexpr std::uint16_t signature_scheme_ed25519 = 0x0807;

struct SignatureKeyPair {
  crypto::SecretBytes private_key;  // the 32-byte seed
  SignaturePublicKey public_key;
};

Result<SignatureKeyPair> generate_signature_key_pair(base::RandomSource& random);

}  // namespace zelto::mls
