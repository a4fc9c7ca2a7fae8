/*
 * Builds JSON string literals in one pass over the text, appending straight to the caller's
 * buffer. One template serves both std::string and the wiping byte vector, so the escaping cannot
 * differ between them. Well-formed UTF-8 is copied unescaped, and the array form joins the same
 * literals with commas.
 */
#include "base/json_string.hpp"

#include "base/hex.hpp"
#include "base/utf8_valid.hpp"

namespace zelto::base {

namespace {

template <class Out>
void put(Out& out, std::string_view text) {
  // Inserting at the end is an operation that strings and vectors both have.
  out.insert(out.end(), text.begin(), text.end());
}

template <class Out>
void append_json_string_to(Out& out, std::string_view text) {
  constexpr std::string_view replacement_character = "\xEF\xBF\xBD";
  out.push_back('"');
  std::size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      // A length of 0 marks an ill-formed sequence. The index then moves by the ill-formed length,
      // so one replacement character stands for that whole stretch and decoding resumes right
      // after it.
      const Utf8Sequence sequence = utf8_decode_at(text, i);
      if (sequence.length == 0) {
        put(out, replacement_character);
        i += sequence.ill_formed_length;
      } else {
        put(out, text.substr(i, sequence.length));
        i += sequence.length;
      }
      continue;
    }
    switch (c) {
      case '"':
        put(out, "\\\"");
        break;
      case '\\':
        put(out, "\\\\");
        break;
      case '\b':
        put(out, "\\b");
        break;
      case '\f':
        put(out, "\\f");
        break;
      case '\n':
        put(out, "\\n");
        break;
      case '\r':
        put(out, "\\r");
        break;
      case '\t':
        put(out, "\\t");
        break;
      default:
        if (c < 0x20) {
          char digits[2];
          hex_lower_to({&c, 1}, digits);
          put(out, "\\u00");
          put(out, std::string_view(digits, 2));
        } else {
          out.push_back(static_cast<typename Out::value_type>(c));
        }
    }
    ++i;
  }
  out.push_back('"');
}

}  // namespace

void append_json_string(std::string& out, std::string_view text) {
  append_json_string_to(out, text);
}

void append_json_string(WipingVector<std::uint8_t>& out, std::string_view text) {
  append_json_string_to(out, text);
}

std::string json_string(std::string_view text) {
  std::string out;
  append_json_string(out, text);
  return out;
}

std::string json_string_array(const std::vector<std::string>& texts) {
  std::string out = "[";
  for (std::size_t i = 0; i < texts.size(); ++i) {
    // The comma goes before every element but the first, so an empty list gives "[]".
    if (i > 0) out.push_back(',');
    append_json_string(out, texts[i]);
  }
  out.push_back(']');
  return out;
}

}  // namespace zelto::base
