/*
 * Writes two digits a byte, high half first and with no terminating NUL; hex_lower sizes its
 * string beforehand and lets the same writer fill it.
 */
#include "base/hex.hpp"

namespace zelto::base {

void hex_lower_to(std::span<const std::uint8_t> bytes, char* out) {
  static constexpr char digits[] = "0123456789abcdef";
  for (std::uint8_t byte : bytes) {
    *out++ = digits[byte >> 4];
    *out++ = digits[byte & 0x0f];
  }
}

std::string hex_lower(std::span<const std::uint8_t> bytes) {
  std::string text(2 * bytes.size(), '\0');
  hex_lower_to(bytes, text.data());
  return text;
}

}  // namespace zelto::base
