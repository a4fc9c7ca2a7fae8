#pragma once
// Trimming text as people see it: Unicode white space (the White_Space property) at either end.

#include <string_view>

namespace zelto::core {

// The White_Space property of Unicode (U+180E, U+200B and U+FEFF are not in it).
bool is_unicode_white_space(char32_t code_point);

// `text` without the white space at either end. A byte that starts no well-formed UTF-8
// sequence counts as text, never as white space.
std::string_view trim_white_space(std::string_view text);

}  // namespace zelto::core
