#pragma once
// Writing one code point as UTF-8.

#include <string>

namespace zelto::linkpreview {

// `c` must be a Unicode scalar value.
void append_utf8(std::string& out, char32_t c);

}  // namespace zelto::linkpreview
