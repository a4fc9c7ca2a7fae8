#include "core/chat/search/search_match_expression.hpp"

#include <cstddef>
#include <vector>

#include "base/utf8_valid.hpp"

namespace zelto::chat {
namespace {

struct CodePoint {
  char32_t value = 0;
  std::size_t length = 1;
};

// An ill-formed byte counts as one character of its own, so the walk always moves on.
CodePoint at(std::string_view text, std::size_t pos) {
  const base::Utf8Sequence sequence = base::utf8_decode_at(text, pos);
  if (sequence.length == 0) return {0xFFFD, 1};
  return {sequence.code_point, sequence.length};
}

// Unicode White_Space, and NUL: the full-text query parser stops at one, so it separates terms
// like a space.
bool is_space(char32_t c) {
  return c == 0 || (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

// ASCII letters and digits; beyond ASCII everything but white space and the general and CJK
// punctuation blocks counts, which is what a normalised key holds of other scripts.
bool is_letter_or_digit(char32_t c) {
  if (c < 0x80) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  }
  if (is_space(c)) return false;
  if (c >= 0x2000 && c <= 0x206F) return false;
  if (c >= 0x3000 && c <= 0x303F) return false;
  return c != 0xFFFD;
}

bool has_letter_or_digit(std::string_view term) {
  for (std::size_t pos = 0; pos < term.size();) {
    const CodePoint c = at(term, pos);
    if (is_letter_or_digit(c.value)) return true;
    pos += c.length;
  }
  return false;
}

std::string quoted(std::string_view term, bool prefix) {
  std::string out = "\"";
  for (char c : term) {
    if (c == '"') out += '"';
    out += c == '\0' ? ' ' : c;  // a separator inside a phrase too
  }
  out += '"';
  if (prefix) out += '*';
  return out;
}

}  // namespace

std::optional<std::string> search_match_expression(std::string_view key) {
  std::vector<std::string> positive;
  std::vector<std::string> negated;
  std::size_t pos = 0;
  for (;;) {
    while (pos < key.size() && is_space(at(key, pos).value)) pos += at(key, pos).length;
    if (pos >= key.size()) break;

    bool negate = false;
    if (key[pos] == '-' && pos + 1 < key.size() && !is_space(at(key, pos + 1).value)) {
      negate = true;
      ++pos;
    }
    std::string_view term;
    bool phrase = false;
    if (key[pos] == '"') {
      phrase = true;
      const std::size_t start = pos + 1;
      const std::size_t end = key.find('"', start);
      term =
          key.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
      pos = end == std::string_view::npos ? key.size() : end + 1;
    } else {
      const std::size_t start = pos;
      while (pos < key.size() && !is_space(at(key, pos).value)) pos += at(key, pos).length;
      term = key.substr(start, pos - start);
    }
    if (!has_letter_or_digit(term)) continue;
    (negate ? negated : positive).push_back(quoted(term, !phrase));
  }
  if (positive.empty()) return std::nullopt;

  std::string expression = "(";
  for (std::size_t i = 0; i < positive.size(); ++i) {
    if (i > 0) expression += ' ';
    expression += positive[i];
  }
  expression += ')';
  for (const std::string& term : negated) expression += " NOT " + term;
  return expression;
}

}  // namespace zelto::chat
