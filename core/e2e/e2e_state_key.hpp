#pragma once
// The raw key of the account's "e2e.db": SHA-256 over a fixed label, a zero byte, the account's
// local-store key and the user id's 16 bytes. No key of its own is stored anywhere; the local
// database is keyed from the same local-store key under another label, so the two never share a
// key.

#include <span>
#include <string_view>

#include "base/secret.hpp"
#include "core/base/uuid.hpp"

namespace zelto::e2e {

inline constexpr std::string_view e2e_state_key_label = "qz-chat e2e state v1";
static_assert(e2e_state_key_label.size() == 20);

// 32 bytes, wiped when dropped.
base::SecretBytes e2e_state_key(std::span<const std::uint8_t> local_store_key, core::Uuid user_id);

}  // namespace zelto::e2e
