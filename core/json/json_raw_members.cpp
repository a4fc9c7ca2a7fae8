/*
 * Splits an object's text into its members by scanning characters, leaving each value as written.
 * The loop in raw_object_members steps from key to colon to value to comma, and each skip helper
 * takes a position and returns the one just past what it skipped. The helpers find where things
 * end but do not validate them, which is why the text must have been parsed before.
 */
#include "core/json/json_raw_members.hpp"

#include <cstddef>

#include "core/json/json_reader.hpp"

namespace zelto::core::json {
namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::size_t skip_space(std::string_view text, std::size_t at) {
  while (at < text.size() && is_space(text[at])) ++at;
  return at;
}

// From an opening quote to just past the closing one.
std::size_t skip_string(std::string_view text, std::size_t at) {
  for (++at; at < text.size(); ++at) {
    if (text[at] == '\\') {
      // Passes over the escaped character too, so the quote in \" does not end the string.
      ++at;
    } else if (text[at] == '"') {
      return at + 1;
    }
  }
  return text.size();
}

// Just past the value that starts at `at`.
std::size_t skip_value(std::string_view text, std::size_t at) {
  const char first = text[at];
  if (first == '"') return skip_string(text, at);
  if (first != '{' && first != '[') {
    while (at < text.size() && !is_space(text[at]) && text[at] != ',' && text[at] != '}' &&
           text[at] != ']') {
      ++at;
    }
    return at;
  }
  // The opening bracket raises this to 1 on the first pass, so it returns to 0 only at the
  // matching close.
  std::size_t depth = 0;
  while (at < text.size()) {
    const char c = text[at];
    if (c == '"') {
      // Brackets inside a string must not change the depth.
      at = skip_string(text, at);
      continue;
    }
    if (c == '{' || c == '[') ++depth;
    if (c == '}' || c == ']') {
      if (--depth == 0) return at + 1;
    }
    ++at;
  }
  return at;
}

}  // namespace

std::optional<std::vector<RawMember>> raw_object_members(std::string_view text) {
  std::size_t at = skip_space(text, 0);
  if (at >= text.size() || text[at] != '{') return std::nullopt;
  std::vector<RawMember> members;
  at = skip_space(text, at + 1);
  // An empty object never enters the loop and gives an empty list, not none. Duplicate keys are
  // all kept, in written order.
  while (at < text.size() && text[at] == '"') {
    const std::size_t key_end = skip_string(text, at);
    auto key = read_document<std::string>(text.substr(at, key_end - at));
    if (!key) return std::nullopt;
    at = skip_space(text, key_end);
    if (at >= text.size() || text[at] != ':') return std::nullopt;
    at = skip_space(text, at + 1);
    if (at >= text.size()) return std::nullopt;
    const std::size_t value_end = skip_value(text, at);
    members.push_back({std::move(key).value(), text.substr(at, value_end - at)});
    at = skip_space(text, value_end);
    if (at < text.size() && text[at] == ',') at = skip_space(text, at + 1);
  }
  return members;
}

}  // namespace zelto::core::json
