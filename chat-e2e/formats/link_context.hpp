#pragma once
// The link context hash H: it binds a link's key exchange to one link, one person and one new
// device, opens both SPAKE2 identities and authenticates every frame of the link's channel.

#include <array>
#include <cstdint>
#include <string_view>

#include "base/sha256.hpp"
#include "chat-e2e/crypto/bytes.hpp"

namespace zelto::chat_e2e {

// The three texts, each the lower-case hyphenated UUID text. On the old device the user id is
// its own and the device id is the link's `new_device_id`.
struct LinkContext {
  std::string_view link_id;
  std::string_view user_id;
  std::string_view new_device_id;
};

struct LinkContextHash {
  base::Sha256Digest hash;  // H
  crypto::Bytes id_new;     // the new device's prefix, then H
  crypto::Bytes id_old;     // the old device's prefix, then H
};

// H = SHA-256(link label || 0x00 || for each text: its byte length as u32 big-endian, its bytes).
LinkContextHash link_context_hash(const LinkContext& context);

}  // namespace zelto::chat_e2e
