#pragma once
// Well-formed UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF), for the places
// that must tell valid text from arbitrary bytes: environment values and log output.

#include <cstddef>
#include <string_view>

namespace zelto::core {

struct Utf8Sequence {
  char32_t code_point = 0;
  std::size_t length = 0;  // 0: the bytes at that position are not a well-formed sequence
};

// Decodes the sequence that starts at `pos` (which must be inside `text`).
Utf8Sequence utf8_decode_at(std::string_view text, std::size_t pos);

bool is_valid_utf8(std::string_view text);

}  // namespace zelto::core
