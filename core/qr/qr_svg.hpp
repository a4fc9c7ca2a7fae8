#pragma once
// A text as a QR code image: error correction level M in the smallest symbol that holds the
// text's bytes, drawn as one SVG document with a quiet zone of four modules and handed on as a
// base64 data URI. The two-step set-up, the contact link and device linking all show it.

#include <string>
#include <string_view>

#include "core/base/error.hpp"

namespace zelto::core {

// The SVG document itself. Fails with "client.protocol" ("qr: ...") when the text is too long
// for a version 40 symbol, or holds a NUL byte (the encoder would stop there and draw another
// text).
CoreResult<std::string> qr_svg_document(std::string_view text);

// "data:image/svg+xml;base64," and the document in standard base64.
CoreResult<std::string> qr_svg_data_uri(std::string_view text);

}  // namespace zelto::core
