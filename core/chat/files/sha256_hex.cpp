/*
 * Writes a 32-byte digest as hexadecimal text and compares such text with an expected value.
 */
#include "core/chat/files/sha256_hex.hpp"

namespace zelto::chat {

std::string sha256_hex(const std::array<std::uint8_t, 32>& digest) {
  constexpr std::string_view hex = "0123456789abcdef";
  std::string text;
  text.reserve(digest.size() * 2);
  for (std::uint8_t byte : digest) {
    // The high half goes first: 0xAF becomes "af".
    text.push_back(hex[byte >> 4]);
    text.push_back(hex[byte & 0x0F]);
  }
  return text;
}

bool sha256_hex_matches(std::string_view digest_hex, std::string_view expected) {
  if (digest_hex.size() != expected.size()) return false;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    char c = expected[i];
    // Only the expected text is folded, so digest_hex must already be lower-case, as sha256_hex
    // writes it.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != digest_hex[i]) return false;
  }
  return true;
}

}  // namespace zelto::chat
