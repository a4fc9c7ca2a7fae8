#include "base/utf8_valid.hpp"

namespace zelto::base {

Utf8Sequence utf8_decode_at(std::string_view text, std::size_t pos) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(pos);
  if (lead < 0x80) return {lead, 1, 0};

  std::size_t length = 0;
  char32_t code_point = 0;
  // The range of the second byte: narrower after the leads that could start an overlong form,
  // a surrogate or a code point past U+10FFFF.
  unsigned char low = 0x80, high = 0xbf;
  if (lead >= 0xc2 && lead <= 0xdf) {
    length = 2, code_point = lead & 0x1f;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    length = 3, code_point = lead & 0x0f;
    if (lead == 0xe0) low = 0xa0;
    if (lead == 0xed) high = 0x9f;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    length = 4, code_point = lead & 0x07;
    if (lead == 0xf0) low = 0x90;
    if (lead == 0xf4) high = 0x8f;
  } else {
    return {0, 0, 1};
  }
  for (std::size_t i = 1; i < length; ++i) {
    const unsigned char lo = i == 1 ? low : 0x80;
    const unsigned char hi = i == 1 ? high : 0xbf;
    if (pos + i >= text.size() || byte(pos + i) < lo || byte(pos + i) > hi) return {0, 0, i};
    code_point = (code_point << 6) | (byte(pos + i) & 0x3f);
  }
  return {code_point, length, 0};
}

bool is_valid_utf8(std::string_view text) {
  for (std::size_t pos = 0; pos < text.size();) {
    // ASCII, most of what is checked (ids, identities, keys), without the decoder's call.
    if (static_cast<unsigned char>(text[pos]) < 0x80) {
      ++pos;
      continue;
    }
    const Utf8Sequence sequence = utf8_decode_at(text, pos);
    if (sequence.length == 0) return false;
    pos += sequence.length;
  }
  return true;
}

}  // namespace zelto::base
