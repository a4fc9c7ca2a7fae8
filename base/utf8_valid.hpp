#pragma once
// Well-formed UTF-8 (RFC 3629: no overlong forms, no surrogates, nothing above U+10FFFF), for the
// places that must tell valid text from arbitrary bytes.

#include <cstddef>
#include <string_view>

namespace zelto::base {

struct Utf8Sequence {
  char32_t code_point = 0;
  std::size_t length = 0;  // 0: the bytes at that position are not a well-formed sequence
  // For an ill-formed one, the bytes that one U+FFFD stands for: its maximal ill-formed prefix,
  // at least 1 (Unicode's "substitution of maximal subparts").
  std::size_t ill_formed_length = 0;
};

// Decodes the sequence that starts at `pos` (which must be inside `text`).
Utf8Sequence utf8_decode_at(std::string_view text, std::size_t pos);

bool is_valid_utf8(std::string_view text);

}  // namespace zelto::base
