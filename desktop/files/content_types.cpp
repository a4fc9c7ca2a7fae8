/*
 * Goes from the file's name to a content type and from that to a playable video type, unless a
 * specific stored type already rules the guess out.
 */
#include "desktop/files/content_types.hpp"

namespace zelto::desktop {

std::optional<std::string> content_type_guess(const std::optional<std::string>& stored,
                                              std::string_view name) {
  if (stored && *stored != "application/octet-stream") return std::nullopt;
  return files_playable_video_type(files_content_type_for_name(name));
}

}  // namespace zelto::desktop
