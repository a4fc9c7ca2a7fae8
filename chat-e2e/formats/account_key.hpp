#pragma once
// A person's account key: one Ed25519 key pair shared by all of their devices, which certifies
// each device's signature key. Kept as its 32-byte seed, wiped when dropped.

#include "chat-e2e/crypto/bytes.hpp"
#include "chat-e2e/formats/e2e_result.hpp"

namespace zelto::chat_e2e {

constexpr std::size_t account_seed_bytes = 32;

struct AccountKey {
  crypto::SecretBytes seed;
  crypto::Bytes public_key;  // 32 bytes
};

// The malformed-data error "account key" with the length when the seed is not 32 bytes.
E2eResult<AccountKey> account_key_from_seed(crypto::BytesView seed);
// A new key from 32 bytes of the system's random source.
E2eResult<AccountKey> account_key_generate();

}  // namespace zelto::chat_e2e
