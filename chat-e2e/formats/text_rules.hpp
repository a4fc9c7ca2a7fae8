#pragma once
// How the encrypted formats measure and compare texts: characters are Unicode scalar values,
// blanks are the White_Space property. Texts are UTF-8 already checked by the reader.

#include <cstddef>
#include <string>
#include <string_view>

namespace zelto::chat_e2e {

std::size_t text_characters(std::string_view text);
// Without the White_Space characters at either end.
std::string_view text_trim(std::string_view text);
bool text_blank(std::string_view text);
// U+0000 to U+001F and U+007F to U+009F.
bool text_has_control(std::string_view text);
// U+202A to U+202E and U+2066 to U+2069.
bool text_has_bidi_format(std::string_view text);
bool text_has_white_space(std::string_view text);
// The full Unicode lower-case mapping, the final-sigma rule included.
std::string text_lower(std::string_view text);

}  // namespace zelto::chat_e2e
