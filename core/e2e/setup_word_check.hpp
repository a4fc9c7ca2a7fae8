#pragma once
// The check that the person wrote the recovery words down: some of them typed back with their
// places in the phrase.

#include <cstdint>
#include <span>
#include <string_view>

#include "base/secret.hpp"

namespace zelto::e2e {

// One word typed back, by its place in the phrase counted from 0.
struct TypedWord {
  std::int64_t index = 0;
  base::SecretString word;
};

// True when there are at least three entries and each, in order, names a place not named
// before and inside the phrase, and its word, with Unicode white space cut off both ends, is the
// phrase's word there with ASCII letters compared without regard to case.
bool setup_words_match(std::string_view phrase, std::span<const TypedWord> typed);

}  // namespace zelto::e2e
