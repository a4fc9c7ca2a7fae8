#pragma once
// Which picked files may go on to become stickers. Ordinary pictures pass up to 20 MiB, since
// the page crops and re-encodes them before they are added; anything else must already meet
// the sticker limits.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zelto::chat {

inline constexpr std::size_t sticker_pick_max_files = 50;
inline constexpr std::uint64_t sticker_pick_max_picture_bytes = 20 * 1024 * 1024;

// By the name's content type and the size: an empty file never passes.
bool sticker_pick_keeps(std::string_view name, std::uint64_t size);

}  // namespace zelto::chat
