/*
 * Derives an AEAD key, a base nonce and an exporter secret from a shared secret, then seals or
 * opens messages under a nonce that moves with a counter. Sealing and opening advance the same
 * counter under the same key, so one context serves one direction, and both ends must take the
 * messages in the same order.
 */
#include "chat-e2e/hpke/context.hpp"

#include <array>
#include <limits>

#include "chat-e2e/crypto/aes_gcm.hpp"
#include "chat-e2e/crypto/hkdf.hpp"
#include "chat-e2e/hpke/labeled_kdf.hpp"

namespace zelto::hpke {

using crypto::Bytes;
using crypto::BytesView;
using crypto::Error;
using crypto::ErrorCode;
using crypto::Result;
using crypto::SecretBytes;

Bytes Context::key_schedule_context(BytesView suite_id, BytesView info) {
  constexpr std::uint8_t mode_base = 0x00;
  // Base mode has no pre-shared key, yet the hash of its empty id still takes its place, so the
  // result is 1 + 32 + 32 = 65 bytes.
  const SecretBytes psk_id_hash = labeled_extract(suite_id, {}, "psk_id_hash", {});
  const SecretBytes info_hash = labeled_extract(suite_id, {}, "info_hash", info);
  return crypto::concat({BytesView(&mode_base, 1), psk_id_hash, info_hash});
}

Result<Context> Context::from_shared_secret(BytesView suite_id, BytesView shared_secret,
                                            BytesView info) {
  return from_key_schedule_context(suite_id, shared_secret, key_schedule_context(suite_id, info));
}

Result<Context> Context::from_key_schedule_context(BytesView suite_id, BytesView shared_secret,
                                                   BytesView schedule_context) {
  // Keyed once for its three expansions.
  const crypto::HmacKey secret(labeled_extract(suite_id, shared_secret, "secret", {}));

  Context context;
  context.suite_id_.assign(suite_id.begin(), suite_id.end());
  ZELTO_TRY(auto key,
            labeled_expand(suite_id, secret, "key", schedule_context, crypto::aes128gcm_key_bytes));
  ZELTO_TRY(auto base_nonce, labeled_expand(suite_id, secret, "base_nonce", schedule_context,
                                            crypto::aes128gcm_nonce_bytes));
  ZELTO_TRY(auto exporter,
            labeled_expand(suite_id, secret, "exp", schedule_context, base::sha256_bytes));
  context.key_ = std::move(key);
  context.base_nonce_ = std::move(base_nonce);
  context.exporter_secret_ = std::move(exporter);
  return context;
}

// base_nonce XOR the sequence number, big-endian in the nonce's last bytes.
Result<Bytes> Context::next_nonce() const {
  // Refusing the last value keeps the counter from wrapping to 0, which would repeat nonces under
  // the same key.
  if (sequence_ == std::numeric_limits<std::uint64_t>::max()) {
    return fail(Error{ErrorCode::too_long, "HPKE context has reached its message limit"});
  }
  Bytes nonce(base_nonce_.begin(), base_nonce_.end());
  for (std::size_t i = 0; i < 8; ++i) {
    // For sequence 258 (0x0102), 02 goes into the last byte and 01 into the one before it;
    // sequence 0 leaves the base nonce as it is.
    nonce[nonce.size() - 1 - i] ^= static_cast<std::uint8_t>(sequence_ >> (8 * i));
  }
  return nonce;
}

Result<Bytes> Context::seal(BytesView aad, BytesView plaintext) {
  ZELTO_TRY(auto nonce, next_nonce());
  auto sealed = crypto::aes128gcm_seal(key_, nonce, aad, plaintext);
  // A failed seal sends nothing, so counting it would put the receiver one nonce behind.
  if (sealed.ok()) ++sequence_;
  return sealed;
}

Result<SecretBytes> Context::open(BytesView aad, BytesView ciphertext) {
  ZELTO_TRY(auto nonce, next_nonce());
  auto opened = crypto::aes128gcm_open(key_, nonce, aad, ciphertext);
  if (opened.ok()) ++sequence_;
  return opened;
}

Result<SecretBytes> Context::export_secret(BytesView exporter_context, std::size_t length) const {
  // The counter plays no part, so the same exporter context and length give the same secret at any
  // time.
  return labeled_expand(suite_id_, exporter_secret_, "sec", exporter_context, length);
}

}  // namespace zelto::hpke
