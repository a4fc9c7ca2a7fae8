#pragma once
// Bytes as hexadecimal text, two lower-case digits a byte, and the digits read back.

#include <cstdint>
#include <span>
#include <string>

namespace zelto::base {

std::string hex_lower(std::span<const std::uint8_t> bytes);
// The digits of `bytes` written at `out`, which has room for 2 * bytes.size() characters: for
// text that must stay in wiped memory.
void hex_lower_to(std::span<const std::uint8_t> bytes, char* out);

// The value of a hexadecimal digit of either case, or -1 for any other character.
constexpr int hex_digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace zelto::base
