#pragma once
// Which sticker files an encrypted-chat send asks the server for: the sticker's own among up to
// eleven others of its pack, in random order, so the server cannot tell which one is sent.

#include <vector>

#include "base/random.hpp"
#include "core/base/uuid.hpp"
#include "core/records/sticker.hpp"

namespace zelto::chat {

inline constexpr std::size_t sticker_decoys_max = 11;

// Every order equally likely: each id draws a random 128-bit number and the ids go by it.
std::vector<core::Uuid> sticker_fetch_list(const core::Uuid& sticker_id,
                                           const std::vector<core::Sticker>& pack,
                                           base::RandomSource& random);

}  // namespace zelto::chat
