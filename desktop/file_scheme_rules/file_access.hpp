#pragma once
// Who may read an answer and what a failure looks like: the one origin whose scripts get the
// cross-origin headers, the content types they may read, and the status of each error code.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "desktop/file_scheme_rules/file_target.hpp"

namespace zelto::desktop {

// The page's own origin, byte for byte; none for any other origin or none at all.
std::optional<std::string> files_origin_allowed(std::optional<std::string_view> origin);

// The origin kept for an answer held in memory: media of any kind, the pictures of staged files
// (read by the page's canvas), and the Lottie documents and frame tables of stickers (read by
// the page's players); any other content type is not for scripts.
std::optional<std::string> files_memory_origin(FileKind kind, std::string_view content_type,
                                               std::optional<std::string> origin);

// The status of a failed request; a video element reads 409 as "not yet", others see 404.
std::uint16_t files_status_for_code(std::string_view code, FileKind kind);

}  // namespace zelto::desktop
