#pragma once
// The small text rules the sticker files share.

#include <string>
#include <string_view>

namespace zelto::chat {

// Whether `content_type`, cut at its first ";" and trimmed, is `type` in any ASCII case.
bool sticker_type_is(std::string_view content_type, std::string_view type);

// `bytes` as UTF-8, each byte that starts no well-formed sequence replaced by U+FFFD.
std::string utf8_lossy(std::string_view bytes);

}  // namespace zelto::chat
