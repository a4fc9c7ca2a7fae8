#pragma once
// Content types of local files: by name, which of them the page can play as video, and which
// it may show inline and up to what size. Pure, apart from the desktop's MIME table.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zelto::desktop {

// By the extension of the final path component (ASCII lower-cased): m4a and m4b are
// "audio/mp4", tgs "application/x-tgsticker", others the desktop's MIME table's first type;
// "application/octet-stream" without an extension or for one the table does not know.
std::string files_content_type_for_name(std::string_view name);

// The canonical type of a video the page can play; none for every other type.
std::optional<std::string> files_playable_video_type(std::string_view content_type);

// A playable video type guessed from the name when the stored type says nothing (missing or
// exactly "application/octet-stream"); none when the stored type stands.
std::optional<std::string> content_type_guess(const std::optional<std::string>& stored,
                                              std::string_view name);

struct InlineRule {
  bool inline_ok = false;
  std::uint64_t cap = 0;  // bytes; only meaningful when inline_ok
};

// Whether the page may show a file of this type inline, and its largest size.
InlineRule files_inline_type(std::string_view content_type);

}  // namespace zelto::desktop
