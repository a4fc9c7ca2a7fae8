#pragma once
// Which photo a change is for, as the page names it, and which pictures may become one: PNG,
// JPEG or WebP by the file name, from 1 byte to 5 MiB. Pictures are never decoded here.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/base/error.hpp"
#include "core/base/uuid.hpp"
#include "core/records/photo_target.hpp"

namespace zelto::desktop {

inline constexpr std::uint64_t photo_max_bytes = 5'242'880;

using core::PhotoTarget;

// "me", "space" or "chat", exactly; any other kind is "request.invalid".
core::Result<PhotoTarget, core::CoreError> photo_target_parse(std::string_view kind,
                                                              const core::Uuid& id);

// The content type, or "photo.type_invalid" (checked first), "photo.unreadable" (empty) or
// "photo.too_large".
core::Result<std::string, core::CoreError> photo_check(std::string_view name, std::uint64_t size);

}  // namespace zelto::desktop
