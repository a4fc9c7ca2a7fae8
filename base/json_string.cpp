#include "base/json_string.hpp"

#include "base/hex.hpp"
#include "base/utf8_valid.hpp"

namespace zelto::base {

void append_json_string(std::string& out, std::string_view text) {
  constexpr std::string_view replacement_character = "\xEF\xBF\xBD";
  out.push_back('"');
  std::size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      const Utf8Sequence sequence = utf8_decode_at(text, i);
      if (sequence.length == 0) {
        out.append(replacement_character);
        i += sequence.ill_formed_length;
      } else {
        out.append(text.substr(i, sequence.length));
        i += sequence.length;
      }
      continue;
    }
    switch (c) {
      case '"':
        out.append("\\\"");
        break;
      case '\\':
        out.append("\\\\");
        break;
      case '\b':
        out.append("\\b");
        break;
      case '\f':
        out.append("\\f");
        break;
      case '\n':
        out.append("\\n");
        break;
      case '\r':
        out.append("\\r");
        break;
      case '\t':
        out.append("\\t");
        break;
      default:
        if (c < 0x20) {
          char digits[2];
          hex_lower_to({&c, 1}, digits);
          out.append("\\u00").append(digits, 2);
        } else {
          out.push_back(static_cast<char>(c));
        }
    }
    ++i;
  }
  out.push_back('"');
}

std::string json_string(std::string_view text) {
  std::string out;
  append_json_string(out, text);
  return out;
}

std::string json_string_array(const std::vector<std::string>& texts) {
  std::string out = "[";
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i > 0) out.push_back(',');
    append_json_string(out, texts[i]);
  }
  out.push_back(']');
  return out;
}

}  // namespace zelto::base
