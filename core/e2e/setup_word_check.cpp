/*
 * Compares the typed words with the phrase split at single spaces, stopping at the first entry
 * that does not fit.
 */
#include "core/e2e/setup_word_check.hpp"

#include <set>
#include <vector>

#include "base/ascii_case.hpp"
#include "chat-e2e/recovery/typed_phrase.hpp"

namespace zelto::e2e {

namespace {

constexpr std::size_t min_typed_words = 3;

// The phrase's words, as views into it.
std::vector<std::string_view> words_of(std::string_view phrase) {
  std::vector<std::string_view> words;
  while (!phrase.empty()) {
    const std::size_t space = phrase.find(' ');
    words.push_back(phrase.substr(0, space));
    // The last word has no space after it, and `substr` with `npos` has already taken the whole
    // rest.
    if (space == std::string_view::npos) break;
    phrase.remove_prefix(space + 1);
  }
  return words;
}

}  // namespace

bool setup_words_match(std::string_view phrase, std::span<const TypedWord> typed) {
  if (typed.size() < min_typed_words) return false;
  const std::vector<std::string_view> words = words_of(phrase);
  std::set<std::int64_t> seen;
  for (const TypedWord& entry : typed) {
    // The sign is tested before the cast, which would turn -1 into a huge place.
    if (entry.index < 0 || static_cast<std::uint64_t>(entry.index) >= words.size()) return false;
    // Without this, one known word typed three times would pass.
    if (!seen.insert(entry.index).second) return false;
    const std::string_view word = chat_e2e::typed_word_trim(entry.word.view());
    if (!base::ascii_iequals(word, words[static_cast<std::size_t>(entry.index)])) return false;
  }
  return true;
}

}  // namespace zelto::e2e
