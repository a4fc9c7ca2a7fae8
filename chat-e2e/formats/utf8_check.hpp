#pragma once
// Whether bytes are well-formed UTF-8 (RFC 3629): no overlong forms, surrogates or code points
// past U+10FFFF.

#include <string_view>

namespace zelto::chat_e2e {

bool utf8_is_valid(std::string_view text);

}  // namespace zelto::chat_e2e
