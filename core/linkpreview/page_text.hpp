#pragma once
// The texts a preview takes from a page: character references decoded, then cleaned for display.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zelto::linkpreview {

// Decodes the few named references pages use in their meta tags and every numeric reference of
// a Unicode scalar value, in one pass; any other "&" stays as written.
std::string linkpreview_decode_references(std::string_view raw);

// Drops control and bidirectional control characters, makes each run of white space between
// kept characters one space and trims the ends; a text longer than `limit` characters keeps
// `limit` - 1 of them and gets U+2026. None when nothing is left.
std::optional<std::string> linkpreview_clean_text(std::string_view text, std::size_t limit);

}  // namespace zelto::linkpreview
