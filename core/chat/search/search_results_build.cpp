/*
 * Adds local messages to a page of results and works out where the query's words occur in each
 * added text. Body and query both pass through code_points and lowered, so they are compared
 * character by character in the same lower case, and the indexes found are then turned into UTF-16
 * offsets. search_results_build splits the query once and uses its words for each added message,
 * while search_body_ranges does both steps for a single text.
 */
#include "core/chat/search/search_results_build.hpp"

#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <utility>

#include "base/utf8_valid.hpp"
#include "core/base/rfc3339.hpp"

namespace zelto::chat {
namespace {

// The characters of UTF-8 text; an ill-formed byte counts as U+FFFD, so the walk moves on.
std::u32string code_points(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    const base::Utf8Sequence sequence = base::utf8_decode_at(text, pos);
    if (sequence.length == 0) {
      out.push_back(0xFFFD);
      ++pos;
    } else {
      out.push_back(sequence.code_point);
      pos += sequence.length;
    }
  }
  return out;
}

// The full lower-case mapping of one character, without context, which may be several.
void lower_append(char32_t c, std::u32string& out) {
  // Two units hold any one code point. The unsafe append checks nothing, so c must not exceed
  // 0x10FFFF.
  UChar in[2];
  int32_t in_length = 0;
  U16_APPEND_UNSAFE(in, in_length, static_cast<UChar32>(c));
  UChar lowered[8];
  UErrorCode status = U_ZERO_ERROR;
  const int32_t length = u_strToLower(lowered, 8, in, in_length, "", &status);
  if (U_FAILURE(status) || length > 8) {
    out.push_back(c);
    return;
  }
  for (int32_t i = 0; i < length;) {
    UChar32 cp = 0;
    U16_NEXT_UNSAFE(lowered, i, cp);
    out.push_back(static_cast<char32_t>(cp));
  }
}

std::u32string lowered(const std::u32string& text) {
  std::u32string out;
  out.reserve(text.size());
  for (char32_t c : text) lower_append(c, out);
  return out;
}

bool is_letter_or_digit(char32_t c) {
  const auto cp = static_cast<UChar32>(c);
  if (u_isUAlphabetic(cp)) return true;
  const int8_t type = u_charType(cp);
  return type == U_DECIMAL_DIGIT_NUMBER || type == U_LETTER_NUMBER || type == U_OTHER_NUMBER;
}

std::vector<std::u32string> query_words(std::string_view q) {
  const std::u32string text = code_points(q);
  std::vector<std::u32string> words;
  std::size_t pos = 0;
  while (pos < text.size()) {
    while (pos < text.size() && u_isUWhiteSpace(static_cast<UChar32>(text[pos]))) ++pos;
    const std::size_t start = pos;
    while (pos < text.size() && !u_isUWhiteSpace(static_cast<UChar32>(text[pos]))) ++pos;
    // start equals pos when only white space was left. From `Report -budget !!` the one word kept
    // is report: -budget is a left-out term, and !! holds no letter or digit.
    if (start == pos || text[start] == U'-') continue;
    std::u32string word = lowered(text.substr(start, pos - start));
    if (std::ranges::any_of(word, is_letter_or_digit)) words.push_back(std::move(word));
  }
  return words;
}

std::uint32_t utf16_units(char32_t c) { return c > 0xFFFF ? 2 : 1; }

std::vector<core::TextRange> body_ranges(std::string_view body,
                                         const std::vector<std::u32string>& words) {
  const std::u32string chars = code_points(body);
  const std::u32string lower = lowered(chars);
  // An index in lower must mean the same character in chars. İ becomes i plus a combining dot, so
  // a body that holds it grows when lowered and gets no ranges.
  if (lower.size() != chars.size()) return {};
  // offsets[i]: UTF-16 code units of the body before character i.
  std::vector<std::uint32_t> offsets(chars.size() + 1, 0);
  // For a body of U+1F600, a space and ok, the offsets are 0, 2, 3, 4, 5, as the first character
  // takes two units. The word ok matches at character 2 and gives start 3, length 2.
  for (std::size_t i = 0; i < chars.size(); ++i)
    offsets[i + 1] = offsets[i] + utf16_units(chars[i]);

  std::vector<core::TextRange> ranges;
  for (const std::u32string& word : words) {
    if (word.empty() || word.size() > lower.size()) continue;
    for (std::size_t i = 0; i + word.size() <= lower.size();) {
      if (lower.compare(i, word.size(), word) == 0) {
        ranges.push_back(core::TextRange{offsets[i], offsets[i + word.size()] - offsets[i]});
        // Matches of one word do not overlap: aa in aaaa is found at 0 and 2, not at 1. Ranges of
        // different words may overlap, as with report and port.
        i += word.size();
      } else {
        ++i;
      }
    }
  }
  std::ranges::stable_sort(ranges, {}, &core::TextRange::start);
  return ranges;
}

// Milliseconds since the epoch; a time that does not read counts as the epoch.
std::int64_t created_ms(const core::Message& message) {
  const auto time = core::parse_rfc3339(message.created_at);
  // In a newest-first page this puts the message behind all those dated after 1970.
  if (!time) return 0;
  return std::chrono::duration_cast<std::chrono::milliseconds>(time->time_since_epoch()).count();
}

}  // namespace

std::vector<core::TextRange> search_body_ranges(std::string_view body, std::string_view q) {
  return body_ranges(body, query_words(q));
}

void search_results_build(core::MessageSearchResults& results, std::vector<core::Message> local,
                          const core::SearchQuery& query) {
  if (query.offset != 0 || local.empty()) return;
  const std::vector<std::u32string> words = query_words(query.q);
  std::uint32_t added = 0;
  for (core::Message& message : local) {
    // The items grow during this loop, so an id that occurs twice in the local list is also added
    // just once.
    const bool listed = std::ranges::any_of(
        results.items, [&](const core::Message& item) { return item.id == message.id; });
    if (listed) continue;
    // Has to come before the move below, which takes the id and the body away.
    results.highlights[message.id] =
        core::SearchHighlights{body_ranges(message.body.value_or(std::string()), words), {}};
    results.items.push_back(std::move(message));
    ++added;
  }
  // Counts the added messages alone: an estimate of 40 and three local matches, one of them listed
  // already, give 42.
  results.estimated_total += added;
  if (results.facets) results.facets->all += added;
  // Without this sort the added messages simply follow the server's. The times are parsed once per
  // message rather than at each comparison, and the stable sort keeps messages of equal time in
  // the order they had.
  if (query.newest && results.items.size() > 1) {
    std::vector<std::pair<std::int64_t, core::Message>> timed;
    timed.reserve(results.items.size());
    for (core::Message& item : results.items) timed.emplace_back(created_ms(item), std::move(item));
    std::ranges::stable_sort(timed, std::greater<>{},
                             &std::pair<std::int64_t, core::Message>::first);
    results.items.clear();
    for (auto& [ms, item] : timed) results.items.push_back(std::move(item));
  }
}

}  // namespace zelto::chat
