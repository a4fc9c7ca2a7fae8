/*
 * Blends each pixel with white in integer arithmetic, reading four bytes and writing three.
 */
#include "core/linkpreview/over_white.hpp"

#include <cstddef>

namespace zelto::linkpreview {

RgbPixels over_white(const RgbaPixels& picture) {
  const std::size_t count = std::size_t{picture.width} * picture.height;
  RgbPixels out{picture.width, picture.height, std::vector<std::uint8_t>(count * 3)};
  for (std::size_t i = 0; i < count; ++i) {
    const unsigned alpha = picture.bytes[i * 4 + 3];
    for (std::size_t c = 0; c < 3; ++c) {
      const unsigned colour = picture.bytes[i * 4 + c];
      // Colour 100 at alpha 128 gives (12800 + 32385) / 255 = 177; the sum is at most 255 × 255,
      // so the result fits a byte.
      out.bytes[i * 3 + c] =
          static_cast<std::uint8_t>((colour * alpha + 255 * (255 - alpha)) / 255);
    }
  }
  return out;
}

}  // namespace zelto::linkpreview
