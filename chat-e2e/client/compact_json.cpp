/*
 * Builds JSON string and string-array texts, escaping quotes, backslashes and control bytes below
 * 0x20; other bytes, UTF-8 included, pass through unchanged.
 */
#include "chat-e2e/client/compact_json.hpp"

#include <cstdio>

namespace zelto::chat_e2e {

std::string json_string(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        // The cast matters where char is signed: a UTF-8 byte such as 0xc3 would otherwise be
        // negative and get escaped. Byte 0x1f fills `escaped` with six characters and the
        // terminator.
        if (static_cast<unsigned char>(c) < 0x20) {
          char escaped[7];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
          out += escaped;
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

std::string json_array(const std::vector<std::string>& texts) {
  std::string out = "[";
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i > 0) out += ",";
    out += json_string(texts[i]);
  }
  return out + "]";
}

}  // namespace zelto::chat_e2e
