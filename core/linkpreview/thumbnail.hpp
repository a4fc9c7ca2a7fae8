#pragma once
// The small JPEG of a web page's preview image that travels with a message.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zelto::linkpreview {

inline constexpr std::size_t thumbnail_max_bytes = 26624;

struct Thumbnail {
  std::string jpeg;  // at most thumbnail_max_bytes
  std::uint16_t width = 0;
  std::uint16_t height = 0;  // of the JPEG, never of the source picture
};

// A PNG, JPEG, GIF or WebP picture (recognised by its bytes; an animation by its first frame)
// drawn over white and shrunk to 320, 240 or 160 pixels on its longest side, encoded at quality
// 78, 65 or 50: the largest and best that fits. None for anything else, any failure, or no
// encoding small enough. Blocking: tasks run it with linkpreview_thumbnail_on_pool.
std::optional<Thumbnail> linkpreview_thumbnail(std::string_view image);

}  // namespace zelto::linkpreview
