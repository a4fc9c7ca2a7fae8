#include "chat-e2e/recovery/typed_phrase.hpp"

#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>

namespace zelto::chat_e2e {
namespace {

// Lower-casing never makes a word shorter, and no list word has more than 8 letters: a word
// longer than this can only fail the lookup, so it is kept as typed, which also keeps ICU's
// 32-bit lengths out of reach.
constexpr std::size_t max_lowered_units = 64;

void append_lowered(const base::WipingVector<UChar>& word, std::string_view typed_word,
                    base::WipingVector<char>& out) {
  if (word.size() > max_lowered_units) {
    out.insert(out.end(), typed_word.begin(), typed_word.end());
    return;
  }
  // No full lower-case mapping gives more than three units for one.
  base::WipingVector<UChar> lowered(word.size() * 3 + 1);
  UErrorCode status = U_ZERO_ERROR;
  const int32_t lowered_size =
      u_strToLower(lowered.data(), static_cast<int32_t>(lowered.size()), word.data(),
                   static_cast<int32_t>(word.size()), "", &status);
  base::WipingVector<char> utf8(static_cast<std::size_t>(std::max(lowered_size, 0)) * 3 + 1);
  int32_t utf8_size = 0;
  if (U_SUCCESS(status)) {
    u_strToUTF8WithSub(utf8.data(), static_cast<int32_t>(utf8.size()), &utf8_size, lowered.data(),
                       lowered_size, 0xFFFD, nullptr, &status);
  }
  if (U_FAILURE(status)) {
    // Cannot happen with these sizes; a word left as typed still fails or passes the lookup
    // on its own bytes.
    out.insert(out.end(), typed_word.begin(), typed_word.end());
    return;
  }
  out.insert(out.end(), utf8.begin(), utf8.begin() + utf8_size);
}

}  // namespace

TypedPhrase typed_phrase_normalise(std::string_view typed) {
  TypedPhrase phrase;
  phrase.text.reserve(typed.size());
  base::WipingVector<UChar> word;  // the current word in UTF-16
  std::size_t word_start = 0;
  const auto end_word = [&](std::size_t end) {
    if (word.empty()) return;
    if (phrase.word_count > 0) phrase.text.push_back(' ');
    append_lowered(word, typed.substr(word_start, end - word_start), phrase.text);
    ++phrase.word_count;
    word.clear();
  };
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(typed.data());
  const auto length = static_cast<std::int64_t>(typed.size());
  std::int64_t at = 0;
  while (at < length) {
    const std::int64_t start = at;
    UChar32 c = 0;
    U8_NEXT(bytes, at, length, c);
    if (c < 0) c = 0xFFFD;  // a malformed sequence is a letter no list word has
    // Unicode's White_Space property: the words' separators.
    if (u_isUWhiteSpace(c)) {
      end_word(static_cast<std::size_t>(start));
      continue;
    }
    if (word.empty()) word_start = static_cast<std::size_t>(start);
    if (word.size() > max_lowered_units) continue;  // kept as typed: only its length counts
    if (c <= 0xFFFF) {
      word.push_back(static_cast<UChar>(c));
    } else {
      word.push_back(U16_LEAD(c));
      word.push_back(U16_TRAIL(c));
    }
  }
  end_word(typed.size());
  return phrase;
}

std::string_view typed_word_trim(std::string_view typed) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(typed.data());
  const auto length = static_cast<std::int64_t>(typed.size());
  std::int64_t begin = -1;  // of the first character that is not white space
  std::int64_t end = 0;     // after the last one
  std::int64_t at = 0;
  while (at < length) {
    const std::int64_t start = at;
    UChar32 c = 0;
    U8_NEXT(bytes, at, length, c);
    if (c >= 0 && u_isUWhiteSpace(c)) continue;
    if (begin < 0) begin = start;
    end = at;
  }
  if (begin < 0) return typed.substr(0, 0);
  return typed.substr(static_cast<std::size_t>(begin), static_cast<std::size_t>(end - begin));
}

}  // namespace zelto::chat_e2e
