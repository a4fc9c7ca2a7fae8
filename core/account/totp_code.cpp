/*
 * Walks the text one UTF-8 sequence at a time and builds a new string from the parts it keeps.
 */
#include "core/account/totp_code.hpp"

#include "base/utf8_valid.hpp"
#include "core/base/text_trim.hpp"

namespace zelto::core {

std::string totp_code_normalise(std::string_view code) {
  std::string out;
  for (std::size_t pos = 0; pos < code.size();) {
    const base::Utf8Sequence sequence = base::utf8_decode_at(code, pos);
    if (sequence.length == 0) {
      // Not UTF-8: passed on as it came.
      out += code[pos++];
      continue;
    }
    const char32_t cp = sequence.code_point;
    // The offset within the range is the digit's value: U+0663 gives '0' + 3, so '3', and U+06F5
    // gives '5' below.
    if (cp >= 0x0660 && cp <= 0x0669) {
      out += static_cast<char>('0' + (cp - 0x0660));
    } else if (cp >= 0x06F0 && cp <= 0x06F9) {
      out += static_cast<char>('0' + (cp - 0x06F0));
    } else if (!is_unicode_white_space(cp)) {
      out.append(code.substr(pos, sequence.length));
    }
    pos += sequence.length;
  }
  return out;
}

}  // namespace zelto::core
