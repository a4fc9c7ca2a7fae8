#pragma once
// The recovery blob: the account key's seed, encrypted under a key derived from the recovery
// secret and bound to the person's user id and the account public key, which the server keeps
// and cannot open. 93 bytes:
//   0x01 | account public key (32) | AES-256-GCM nonce (12) | sealed seed (32) | tag (16)

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "chat-e2e/formats/account_key.hpp"
#include "chat-e2e/recovery/recovery_secret.hpp"

namespace zelto::chat_e2e {

constexpr std::size_t recovery_blob_bytes = 93;
constexpr std::size_t recovery_nonce_bytes = 12;
using RecoveryBlob = std::array<std::uint8_t, recovery_blob_bytes>;
using RecoveryNonce = std::array<std::uint8_t, recovery_nonce_bytes>;

// Fails with "not a UUID" for a malformed user id, the storage error "no randomness: …", or the
// recovery error "could not encrypt".
E2eResult<RecoveryBlob> recovery_blob_seal(const AccountKey& key, std::string_view user_id,
                                           const RecoverySecret& secret);
// With a given nonce rather than a fresh one: for the golden blob only.
E2eResult<RecoveryBlob> recovery_blob_seal_with_nonce(const AccountKey& key,
                                                      std::string_view user_id,
                                                      const RecoverySecret& secret,
                                                      const RecoveryNonce& nonce);

// The account key inside a blob, opened only when it is the key the caller expects. The first
// failing check decides: "not a recovery blob this app can read", "not a UUID", "the recovery
// blob is for another account key", "wrong recovery key" (another secret or user, or a changed
// byte), "the recovery blob does not match its key".
E2eResult<AccountKey> recovery_blob_open(crypto::BytesView blob, std::string_view user_id,
                                         const RecoverySecret& secret,
                                         crypto::BytesView expected_public_key);

}  // namespace zelto::chat_e2e
