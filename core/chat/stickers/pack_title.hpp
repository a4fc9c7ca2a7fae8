#pragma once
// The one check the client makes of a sticker pack's title before it goes to the server.

#include <string>
#include <string_view>

#include "core/base/error.hpp"

namespace zelto::chat {

// Longest title, in Unicode scalar values (not bytes).
inline constexpr std::size_t pack_title_max_chars = 64;

// Drops every control character (below U+0020, and U+007F to U+009F) wherever it stands, so the
// text on either side joins, then trims Unicode white space at both ends. An empty result or one
// above the limit is the local refusal "sticker_pack.title_invalid".
core::CoreResult<std::string> sticker_pack_title_check(std::string_view title);

}  // namespace zelto::chat
