#pragma once
// Typed recovery words brought to the one form the word list is searched in: split at every
// Unicode White_Space character (runs and both ends give no empty word; punctuation is no
// separator), each word lower-cased with the full Unicode mapping and nothing else, joined by
// single spaces.

#include <cstddef>
#include <string_view>

#include "base/wiping_allocator.hpp"

namespace zelto::chat_e2e {

struct TypedPhrase {
  base::WipingVector<char> text;  // UTF-8, wiped when released
  std::size_t word_count = 0;
};

TypedPhrase typed_phrase_normalise(std::string_view typed);

// One typed word with the Unicode White_Space characters at either end cut off; a malformed
// UTF-8 sequence counts as a letter.
std::string_view typed_word_trim(std::string_view typed);

}  // namespace zelto::chat_e2e
