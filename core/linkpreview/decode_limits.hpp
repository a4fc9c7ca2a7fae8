#pragma once
// The bounds a hostile picture meets before any of its pixels is given memory.

#include <cstdint>

namespace zelto::linkpreview {

inline constexpr std::uint32_t decode_max_side_pixels = 8192;
inline constexpr std::uint64_t decode_max_buffer_bytes = 128ull * 1024 * 1024;

// Whether a picture of this size may be decoded: neither side 0 or over 8192 pixels, and
// `buffers` RGBA buffers of it within the decoding memory.
bool decode_size_allowed(std::uint32_t width, std::uint32_t height, std::uint32_t buffers = 1);

}  // namespace zelto::linkpreview
