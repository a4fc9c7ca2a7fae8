/*
 * Tests a picture's sides before multiplying them, which keeps the 64-bit byte count from
 * overflowing.
 */
#include "core/linkpreview/decode_limits.hpp"

namespace zelto::linkpreview {

bool decode_size_allowed(std::uint32_t width, std::uint32_t height, std::uint32_t buffers) {
  if (width == 0 || height == 0) return false;
  if (width > decode_max_side_pixels || height > decode_max_side_pixels) return false;
  // One buffer of 8192 × 4096 is exactly 128 MiB and passes.
  return std::uint64_t{width} * height * 4 * buffers <= decode_max_buffer_bytes;
}

}  // namespace zelto::linkpreview
