#pragma once
// Trimming text as people see it: Unicode white space (the White_Space property) at either end.

#include <string_view>

namespace zelto::core {

// `text` without the white space at either end. A byte that starts no well-formed UTF-8
// sequence counts as text, never as white space.
std::string_view trim_white_space(std::string_view text);

}  // namespace zelto::core
