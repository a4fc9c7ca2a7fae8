#pragma once
// An animated sticker (TGS: one gzip member holding a Lottie document) unpacked for the page's
// player and checked on the way: at most 1 MiB unpacked, a version, at least one layer, sides of
// 1 to 512 pixels, a frame rate of at most 60 and at most 3.05 seconds. The document is handed on
// byte for byte as unpacked, never re-encoded.

#include <string_view>

#include "core/base/error.hpp"
#include "core/chat/stickers/sticker_body.hpp"

namespace zelto::chat {

// Pure. A content type other than "application/x-tgsticker" (parameters and case aside) is
// "file.not_inline"; more than 1,048,576 unpacked bytes are "sticker.too_large" (the unpacking
// stops right there, however far the file would expand); anything else wrong is
// "sticker.unreadable". Bytes after the gzip member (an encrypted chat's padding) are ignored.
// On success the body is "application/json".
core::CoreResult<StickerBody> stickers_tgs_lottie(std::string_view content_type,
                                                  std::string_view bytes);

}  // namespace zelto::chat
