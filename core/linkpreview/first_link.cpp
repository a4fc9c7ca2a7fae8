#include "core/linkpreview/first_link.hpp"

#include <unicode/uchar.h>

#include <algorithm>
#include <array>

#include "base/ascii_case.hpp"
#include "base/utf8_valid.hpp"
#include "core/base/text_trim.hpp"
#include "core/linkpreview/link_normalize.hpp"

namespace zelto::linkpreview {
namespace {

constexpr std::array<std::string_view, 3> link_prefixes = {"https://", "http://", "www."};
constexpr std::string_view www_prefix = "www.";
constexpr std::string_view www_scheme = "https://";

struct Character {
  char32_t code_point;  // U+FFFD for a byte that starts no well-formed sequence
  std::size_t length;
};

Character character_at(std::string_view text, std::size_t pos) {
  const auto sequence = base::utf8_decode_at(text, pos);
  if (sequence.length == 0) return {U'\uFFFD', 1};
  return {sequence.code_point, sequence.length};
}

// The character that ends at `end` (which is above 0).
Character character_before(std::string_view text, std::size_t end) {
  std::size_t start = end - 1;
  while (start > 0 && end - start < 4 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80)
    --start;
  const auto found = character_at(text, start);
  if (start + found.length == end) return found;
  return {U'\uFFFD', 1};
}

bool ends_link(char32_t c) {
  if (core::is_unicode_white_space(c)) return true;
  switch (c) {
    case U'"':
    case U'\'':
    case U'<':
    case U'>':
    case U'`':
    case U'\u200E':
    case U'\u200F':
      return true;
    default:
      return (c >= U'\u202A' && c <= U'\u202E') || (c >= U'\u2066' && c <= U'\u2069');
  }
}

bool is_letter_or_digit(char32_t c) {
  if (u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ALPHABETIC)) return true;
  const auto type = u_charType(static_cast<UChar32>(c));
  return type == U_DECIMAL_DIGIT_NUMBER || type == U_LETTER_NUMBER || type == U_OTHER_NUMBER;
}

// Punctuation that closes the sentence around a link rather than the link.
bool is_trailing_punctuation(char32_t c) {
  switch (c) {
    case U'!':
    case U'"':
    case U'\'':
    case U'*':
    case U',':
    case U'.':
    case U':':
    case U';':
    case U'?':
    case U'\u00BB':
    case U'\u060C':
    case U'\u061B':
    case U'\u061F':
    case U'\u2019':
    case U'\u201D':
    case U'\u2026':
      return true;
    default:
      return false;
  }
}

// A closing bracket belongs to the link while the link opens at least as many as it closes.
bool is_unpaired_closer(std::string_view candidate, char closer) {
  char opener = 0;
  switch (closer) {
    case ')':
      opener = '(';
      break;
    case ']':
      opener = '[';
      break;
    case '}':
      opener = '{';
      break;
    default:
      return false;
  }
  return std::count(candidate.begin(), candidate.end(), opener) <
         std::count(candidate.begin(), candidate.end(), closer);
}

std::string_view trim_tail(std::string_view candidate) {
  while (!candidate.empty()) {
    const auto last = character_before(candidate, candidate.size());
    const bool drop = is_trailing_punctuation(last.code_point) ||
                      (last.length == 1 && is_unpaired_closer(candidate, candidate.back()));
    if (!drop) break;
    candidate.remove_suffix(last.length);
  }
  return candidate;
}

bool starts_with_www(std::string_view candidate) {
  return base::ascii_istarts_with(candidate, www_prefix);
}

}  // namespace

std::optional<std::string> linkpreview_first_link(std::string_view text) {
  // Prefixes are looked for in a lower-cased copy of the same length; links are cut from the
  // text itself, so they keep their letter case.
  const std::string lower = base::ascii_lower(text);
  // The next place of each prefix, found again only once the search has passed it: a text
  // without one of them is not scanned to its end at every candidate.
  std::array<std::size_t, link_prefixes.size()> next{};
  for (std::size_t i = 0; i < link_prefixes.size(); ++i) next[i] = lower.find(link_prefixes[i]);
  std::size_t search = 0;
  while (search < text.size()) {
    std::size_t start = std::string::npos;
    for (std::size_t i = 0; i < link_prefixes.size(); ++i) {
      if (next[i] != std::string::npos && next[i] < search)
        next[i] = lower.find(link_prefixes[i], search);
      start = std::min(start, next[i]);
    }
    if (start == std::string::npos) return std::nullopt;

    std::size_t end = start;
    while (end < text.size()) {
      const auto c = character_at(text, end);
      if (ends_link(c.code_point)) break;
      end += c.length;
    }
    search = std::max(start + 1, end);

    // A prefix glued to a word ("xhttps://") starts no link.
    if (start > 0 && is_letter_or_digit(character_before(text, start).code_point)) continue;

    std::string candidate(trim_tail(text.substr(start, end - start)));
    if (starts_with_www(candidate)) candidate.insert(0, www_scheme);
    if (auto link = linkpreview_link_normalize(candidate)) return link;
  }
  return std::nullopt;
}

}  // namespace zelto::linkpreview
