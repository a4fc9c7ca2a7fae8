/*
 * Walks the text forward once, one UTF-8 sequence at a time, noting where non-space text first
 * starts and last ends. The result is a view into the caller's bytes.
 */
#include "core/base/text_trim.hpp"

#include <cstddef>

#include "base/utf8_valid.hpp"

namespace zelto::core {

bool is_unicode_white_space(char32_t cp) {
  return (cp >= 0x09 && cp <= 0x0D) || cp == 0x20 || cp == 0x85 || cp == 0xA0 || cp == 0x1680 ||
         (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 || cp == 0x202F ||
         cp == 0x205F || cp == 0x3000;
}

std::string_view trim_white_space(std::string_view text) {
  std::size_t begin = text.size();
  std::size_t end = 0;
  for (std::size_t pos = 0; pos < text.size();) {
    const base::Utf8Sequence sequence = base::utf8_decode_at(text, pos);
    // A malformed byte advances by one, so the scan cannot stall.
    const std::size_t length = sequence.length == 0 ? 1 : sequence.length;
    if (sequence.length == 0 || !is_unicode_white_space(sequence.code_point)) {
      if (begin == text.size()) begin = pos;
      end = pos + length;
    }
    pos += length;
  }
  // Blank text leaves end at 0.
  if (begin >= end) return {};
  return text.substr(begin, end - begin);
}

}  // namespace zelto::core
