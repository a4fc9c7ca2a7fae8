/*
 * Walks the bytes once, taking each lead byte and then the continuation bytes it calls for, and
 * returns false at the first that does not fit; empty text is valid.
 */
#include "chat-e2e/formats/utf8_check.hpp"

#include <cstdint>

namespace zelto::chat_e2e {

bool utf8_is_valid(std::string_view text) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(text.data());
  const auto* end = p + text.size();
  while (p < end) {
    const std::uint8_t lead = *p++;
    if (lead < 0x80) continue;
    int more = 0;
    std::uint8_t low = 0x80, high = 0xbf;  // the range of the first continuation byte
    // c0 and c1 could only begin overlong forms of ASCII, so they fall through to the refusal.
    if (lead >= 0xc2 && lead <= 0xdf) {
      more = 1;
    } else if (lead >= 0xe0 && lead <= 0xef) {
      more = 2;
      if (lead == 0xe0) low = 0xa0;   // overlong
      if (lead == 0xed) high = 0x9f;  // surrogates
    } else if (lead >= 0xf0 && lead <= 0xf4) {
      more = 3;
      if (lead == 0xf0) low = 0x90;   // overlong
      if (lead == 0xf4) high = 0x8f;  // past U+10FFFF
    } else {
      return false;
    }
    // This has to come before the reads below, as p may already be at end.
    if (end - p < more) return false;
    if (*p < low || *p > high) return false;
    for (int i = 1; i < more; ++i) {
      if ((p[i] & 0xc0) != 0x80) return false;
    }
    p += more;
  }
  return true;
}

}  // namespace zelto::chat_e2e
