#pragma once
// The four keys of one link, derived on both devices from the SPAKE2 key and the context hash:
// each side's confirmation value and each direction's frame key. Wiped when dropped.

#include "base/sha256.hpp"
#include "chat-e2e/crypto/bytes.hpp"

namespace zelto::chat_e2e {

constexpr std::size_t link_key_bytes = 32;

struct LinkKeys {
  base::Sha256Digest context;  // H
  crypto::SecretBytes confirm_new_key;
  crypto::SecretBytes confirm_old_key;
  crypto::SecretBytes new_to_old_key;
  crypto::SecretBytes old_to_new_key;
};

// HKDF-SHA256: extract with salt H from the 32-byte SPAKE2 key, then one 32-byte expansion per
// key under its own info label.
LinkKeys link_keys_derive(crypto::BytesView spake2_key, const base::Sha256Digest& context);

}  // namespace zelto::chat_e2e
