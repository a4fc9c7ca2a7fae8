#pragma once
// What a sticker file may be: one of four content types, 1 to 524,288 bytes; and the name under
// which a sticker's file travels as an attachment of an encrypted chat,
// "sticker.<id>.<png|webp|webm|tgs>".

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/base/error.hpp"
#include "core/base/uuid.hpp"

namespace zelto::chat {

inline constexpr std::array<std::string_view, 4> sticker_file_types = {
    "image/png", "image/webp", "video/webm", "application/x-tgsticker"};
inline constexpr std::uint64_t sticker_file_max_bytes = 524'288;

// Whether `content_type` is exactly one of the four.
bool sticker_file_type_known(std::string_view content_type);

// The sticker's content type by the name's last extension (any case), or the refusal:
// "sticker.format_invalid" for any other type (checked first), "sticker.unreadable" for an empty
// file, "sticker.too_large" past the bound.
core::CoreResult<std::string> sticker_file_check(std::string_view name, std::uint64_t size);

// "sticker." + id + "." + the extension of the exact content type; an unknown type is named as
// WebP.
std::string sticker_file_name_make(const core::Uuid& id, std::string_view content_type);

}  // namespace zelto::chat
