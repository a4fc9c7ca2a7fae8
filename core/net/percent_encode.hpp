#pragma once
// Percent-encoding of single bytes, shared by the URL parser and the encoders of query pairs and
// path segments. Hex digits are upper case, as the URL standard writes them.

#include <string>
#include <string_view>

namespace zelto::core {

inline void append_percent_encoded(std::string& out, unsigned char byte) {
  constexpr std::string_view hex_digits = "0123456789ABCDEF";
  out += '%';
  out += hex_digits[byte >> 4];
  out += hex_digits[byte & 0x0F];
}

// Appends `text`, percent-encoding each byte for which `must_encode(byte)` holds.
template <class Predicate>
void append_percent_encoded(std::string& out, std::string_view text, Predicate must_encode) {
  for (const char ch : text) {
    const auto byte = static_cast<unsigned char>(ch);
    if (must_encode(byte)) {
      append_percent_encoded(out, byte);
    } else {
      out += ch;
    }
  }
}

}  // namespace zelto::core
