#pragma once
// Decoded pictures in memory, rows top to bottom without padding.

#include <cstdint>
#include <vector>

namespace zelto::linkpreview {

// 8-bit red, green, blue and alpha, not premultiplied.
struct RgbaPixels {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> bytes;  // width × height × 4
};

// 8-bit red, green and blue.
struct RgbPixels {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> bytes;  // width × height × 3
};

}  // namespace zelto::linkpreview
