/*
 * Grows a file to the smallest bucket that fits, so its length tells less about which sticker it
 * is. WebM gets a Void element, other types trailing zeros.
 */
#include "core/chat/stickers/sticker_file_pad.hpp"

#include <array>
#include <cstdint>
#include <optional>

namespace zelto::chat {
namespace {

constexpr std::array<std::size_t, 6> bucket_bytes = {16'384,  32'768,  65'536,
                                                     131'072, 262'144, 524'288};
// A Void element's ID (1 byte) and its size written in eight bytes.
constexpr std::size_t void_head_bytes = 9;

std::optional<std::size_t> bucket_for(std::size_t size, bool webm) {
  for (std::size_t bucket : bucket_bytes) {
    // A WebM must fit exactly or leave room for the Void head: 16,380 bytes leave a gap of 4, so
    // it goes to 32,768.
    if (size == bucket || size <= bucket - (webm ? void_head_bytes : 0)) return bucket;
  }
  return std::nullopt;
}

}  // namespace

std::string sticker_file_pad(std::string bytes, std::string_view content_type) {
  const bool webm = content_type == "video/webm";
  const std::optional<std::size_t> bucket = bucket_for(bytes.size(), webm);
  // Files above the largest bucket also come back unchanged.
  if (!bucket || bytes.size() == *bucket) return bytes;
  const std::size_t gap = *bucket - bytes.size();
  bytes.reserve(*bucket);
  if (webm) {
    bytes.push_back(static_cast<char>(0xEC));
    bytes.push_back(static_cast<char>(0x01));
    // For 16,000 bytes the gap is 384 and this is 375, written as 0x01 and seven bytes ending 01
    // 77.
    const std::uint64_t void_size = gap - void_head_bytes;
    for (int shift = 48; shift >= 0; shift -= 8) {
      bytes.push_back(static_cast<char>((void_size >> shift) & 0xFF));
    }
  }
  bytes.resize(*bucket, '\0');
  return bytes;
}

}  // namespace zelto::chat
