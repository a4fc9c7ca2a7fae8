#pragma once
// The bytes of a fetched web page turned into text by the character encodings of the web.

#include <string>
#include <string_view>

namespace zelto::linkpreview {

// The encoding is named by the first "charset=" parameter of `content_type`, else by a
// "charset=" in the page's first 2048 bytes, else it is UTF-8; an unknown label means UTF-8. A
// byte order mark overrides the choice. Malformed input becomes U+FFFD; this never fails.
std::string linkpreview_decode_page(std::string_view bytes, std::string_view content_type);

}  // namespace zelto::linkpreview
