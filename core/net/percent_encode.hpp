#pragma once
// Percent-encoding of single bytes, shared by the URL parser and the encoders of query pairs and
// path segments, and its decoding. Hex digits are written upper case, as the URL standard writes
// them, and read in either case.

#include <cstddef>
#include <string>
#include <string_view>

#include "base/hex.hpp"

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

// Each "%" followed by two hex digits becomes the byte they name; any other "%" stays as it is.
inline std::string percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && base::hex_digit_value(text[i + 1]) >= 0 &&
        base::hex_digit_value(text[i + 2]) >= 0) {
      out += static_cast<char>(base::hex_digit_value(text[i + 1]) * 16 +
                               base::hex_digit_value(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace zelto::core
