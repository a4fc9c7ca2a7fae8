/*
 * Builds the text of a parser failure from its message, dropping the bracketed prefix and
 * everything from "; last read:" on.
 */
#include "core/json/json_parse_error.hpp"

namespace zelto::core::json {

std::string parse_error_text(int id, std::string_view message) {
  // The parser's out-of-range error (406) quotes the number.
  if (id == 406) return "invalid JSON: number out of range";
  std::size_t start = message.find("] ");
  // A message without the bracketed prefix is kept from its first character.
  start = start == std::string_view::npos ? 0 : start + 2;
  std::size_t cut = message.find("; last read:");
  std::string description = "invalid JSON: ";
  description += message.substr(start, cut == std::string_view::npos ? cut : cut - start);
  return description;
}

}  // namespace zelto::core::json
