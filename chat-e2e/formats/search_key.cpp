/*
 * Folds text into a search key, so that different spellings of the same words give the same
 * string. search_key_normalise turns UTF-8 into code points and repeats `cycle`, which normalises,
 * drops, replaces and lower-cases characters, until the text settles. Then `strip` takes an
 * article off each word, and the words are joined by single spaces. Stored text and search terms
 * match only if both went through these same steps.
 */
#include "chat-e2e/formats/search_key.hpp"

#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <array>
#include <vector>

namespace zelto::chat_e2e {
namespace {

using Text = std::u32string;

Text to_utf32(const icu::UnicodeString& text) {
  Text out;
  for (int32_t i = 0; i < text.length();) {
    const UChar32 c = text.char32At(i);
    out.push_back(static_cast<char32_t>(c));
    // A character outside the basic plane takes two UTF-16 units, so the step is 1 or 2.
    i += U16_LENGTH(c);
  }
  return out;
}

icu::UnicodeString to_utf16(const Text& text) {
  return icu::UnicodeString::fromUTF32(reinterpret_cast<const UChar32*>(text.data()),
                                       static_cast<int32_t>(text.size()));
}

Text nfkc(const Text& text) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* normalizer = icu::Normalizer2::getNFKCInstance(status);
  // If ICU fails, the text goes on unnormalised and no error is reported.
  if (U_FAILURE(status)) return text;
  icu::UnicodeString out = normalizer->normalize(to_utf16(text), status);
  return U_FAILURE(status) ? text : to_utf32(out);
}

// Tab to carriage return and U+0085 are spared because `words` splits on them: dropping the tab in
// "a\tb" would merge two words into "ab".
bool dropped(char32_t c) {
  return c == 0x061c || c == 0x0640 || (c >= 0x064b && c <= 0x065f) || c == 0x0670 ||
         (c >= 0x200c && c <= 0x200f) || (c >= 0x202a && c <= 0x202e) ||
         (c >= 0x2066 && c <= 0x2069) ||
         ((c <= 0x1f || (c >= 0x7f && c <= 0x9f)) && !(c >= 0x09 && c <= 0x0d) && c != 0x85);
}

// Maps letter variants and digits to one form: U+0663 becomes U'0' + 3, which is U'3'. The Latin
// cases cover both capitals and small letters and give the small base letter, so `lowered` leaves
// them as they are.
char32_t replaced(char32_t c) {
  if (c >= 0x0660 && c <= 0x0669) return U'0' + (c - 0x0660);
  if (c >= 0x06f0 && c <= 0x06f9) return U'0' + (c - 0x06f0);
  if (c > 0x0621) {
    switch (c) {
      case 0x0622:
      case 0x0623:
      case 0x0625:
      case 0x0671:
        return 0x0627;
      case 0x0629:
      case 0x06d5:
        return 0x0647;
      case 0x0643:
        return 0x06a9;
      case 0x0649:
      case 0x064a:
        return 0x06cc;
      default:
        return c;
    }
  }
  switch (c) {
    case 0x00c7:
    case 0x00e7:
      return U'c';
    case 0x00ca:
    case 0x00ea:
      return U'e';
    case 0x00ce:
    case 0x00ee:
      return U'i';
    case 0x00db:
    case 0x00fb:
      return U'u';
    case 0x015e:
    case 0x015f:
      return U's';
    default:
      return c;
  }
}

// The first character of the full lower-case mapping above Latin-1; ASCII and Latin-1 by rule.
char32_t lowered(char32_t c) {
  if (c < 0xc0) return (c >= U'A' && c <= U'Z') ? c + 32 : c;
  // Capitals in this range lie 32 below their small letters; U+00D7 is the multiplication sign and
  // has no case.
  if (c <= 0xde) return c == 0xd7 ? c : c + 32;
  if (c <= 0xff) return c;
  icu::UnicodeString one(static_cast<UChar32>(c));
  one.toLower(icu::Locale::getRoot());
  // Keeps one character for one: U+0130 lowers to "i" and a combining dot, of which only the "i"
  // stays.
  return one.isEmpty() ? c : static_cast<char32_t>(one.char32At(0));
}

bool is_space(char32_t c) { return u_isUWhiteSpace(static_cast<UChar32>(c)); }

bool is_letter(char32_t c) { return (U_GET_GC_MASK(static_cast<UChar32>(c)) & U_GC_L_MASK) != 0; }

std::vector<Text> words(const Text& text) {
  std::vector<Text> out;
  Text word;
  for (char32_t c : text) {
    if (is_space(c)) {
      if (!word.empty()) out.push_back(std::move(word));
      // A moved-from string has an unspecified value, so it is cleared before the next word is
      // collected.
      word.clear();
    } else {
      word.push_back(c);
    }
  }
  if (!word.empty()) out.push_back(std::move(word));
  return out;
}

Text joined(const std::vector<Text>& parts) {
  Text out;
  for (const Text& part : parts) {
    if (!out.empty()) out.push_back(U' ');
    out += part;
  }
  return out;
}

// The first normalisation brings compatibility forms to the characters that `dropped` and
// `replaced` test for; the second is needed because removing or replacing characters can leave
// neighbours that now compose.
Text cycle(const Text& text) {
  Text mapped;
  for (char32_t c : nfkc(text)) {
    if (dropped(c)) continue;
    mapped.push_back(lowered(replaced(c)));
  }
  return joined(words(nfkc(mapped)));
}

// These are matched after `replaced` has run, so the third form begins with U+06A9 and not U+0643.
constexpr std::array<std::u32string_view, 6> article_forms = {
    U"\u0648\u0627\u0644", U"\u0628\u0627\u0644", U"\u06a9\u0627\u0644",
    U"\u0641\u0627\u0644", U"\u0644\u0644",       U"\u0627\u0644"};

// Removes at most one article, and only if at least three characters remain up to the last letter.
// A five-letter word starting with the two-letter U+0627 U+0644 has `after` 2 and `last` 4, so 3
// remain and it is cut; a four-letter one keeps its article. Punctuation around the word stays.
Text strip(const Text& word) {
  std::size_t first = 0;
  while (first < word.size() && !is_letter(word[first])) ++first;
  // Besides sparing words without letters, this guarantees that the backward search below finds a
  // letter and stops.
  if (first == word.size()) return word;
  std::size_t last = word.size() - 1;
  while (!is_letter(word[last])) --last;
  const std::u32string_view rest = std::u32string_view(word).substr(first);
  for (std::u32string_view form : article_forms) {
    if (!rest.starts_with(form)) continue;
    const std::size_t after = first + form.size();
    // The test keeps the unsigned subtraction from wrapping when the word ends within the article.
    const std::size_t count = last >= after ? last - after + 1 : 0;
    if (count >= 3) return word.substr(0, first) + word.substr(after);
  }
  return word;
}

std::string to_utf8(const Text& text) {
  std::string out;
  to_utf16(text).toUTF8String(out);
  return out;
}

Text from_utf8(std::string_view text) {
  return to_utf32(icu::UnicodeString::fromUTF8(
      icu::StringPiece(text.data(), static_cast<int32_t>(text.size()))));
}

}  // namespace

std::string search_key_normalise(std::string_view input) {
  Text text = from_utf8(input);
  // One cycle can produce text that the next would change again, so it repeats until nothing
  // changes, for four rounds at most.
  for (int round = 0; round < 4; ++round) {
    Text next = cycle(text);
    const bool settled = next == text;
    text = std::move(next);
    if (settled) break;
  }
  std::vector<Text> parts = words(text);
  // Runs once, outside the loop; repeating it could cut a second prefix from the same word.
  for (Text& word : parts) word = strip(word);
  return to_utf8(joined(parts));
}

}  // namespace zelto::chat_e2e
