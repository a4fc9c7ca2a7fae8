#pragma once
// A video sticker (a WebM file with one VP8 or VP9 track carrying alpha) turned into the frame
// table that the page decodes and draws itself, checked on the way: sides of 1 to 512 pixels,
// alpha in every frame, a key frame first, at most 200 frames within 3,050 ms.
//
// The table, integers big-endian: codec (1 byte, 1 VP9, 0 VP8), width (2), height (2), frame
// count (2), then for each frame in file order its time in ms after the first frame (4), key
// flags (1: bit 0 the data, bit 1 the alpha is a key frame), data length (4), alpha length (4),
// the data and the alpha as stored in the file.

#include <string_view>

#include "core/base/error.hpp"
#include "core/chat/stickers/sticker_body.hpp"

namespace zelto::chat {

inline constexpr std::string_view sticker_frames_type = "application/x-sticker-frames";

// Pure. A content type other than "video/webm" (parameters and case aside) is "file.not_inline";
// the other refusals are "sticker.unreadable", "sticker.bad_format", "sticker.bad_size",
// "sticker.no_alpha" and "sticker.too_long", each a local refusal.
core::CoreResult<StickerBody> stickers_webm_frames(std::string_view content_type,
                                                   std::string_view bytes);

}  // namespace zelto::chat
