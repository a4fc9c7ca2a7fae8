/*
 * Decodes escapes to raw bytes first and repairs UTF-8 once at the end, because one character may
 * span several escapes: "%C3%A9" is a single "é".
 */
#include "desktop/files/percent_decode_lossy.hpp"

#include "base/hex.hpp"
#include "core/net/percent_encode.hpp"
#include "desktop/files/utf8_lossy.hpp"

namespace zelto::desktop {

std::string percent_decode_lossy(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Both digits must lie inside the text: "%41%4" gives "A%4".
    if (text[i] == '%' && i + 2 < text.size()) {
      const int high = base::hex_digit_value(text[i + 1]);
      const int low = base::hex_digit_value(text[i + 2]);
      if (high >= 0 && low >= 0) {
        bytes += static_cast<char>(high * 16 + low);
        i += 2;
        continue;
      }
    }
    bytes += text[i];
  }
  return utf8_lossy(bytes);
}

}  // namespace zelto::desktop
