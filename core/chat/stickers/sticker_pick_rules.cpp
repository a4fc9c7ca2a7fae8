/*
 * Filters picked files by the content type of their name and by size, trying the wider picture
 * rule first and the sticker file check after it.
 */
#include "core/chat/stickers/sticker_pick_rules.hpp"

#include <string>

#include "core/chat/stickers/sticker_file_rules.hpp"
#include "core/transfer/file_checks.hpp"

namespace zelto::chat {

bool sticker_pick_keeps(std::string_view name, std::uint64_t size) {
  // Needed ahead of the picture rule, which has no lower bound and would let an empty PNG through.
  if (size == 0) return false;
  const std::string type = core::files_content_type_for_name(name);
  const bool picture =
      type == "image/png" || type == "image/gif" || type == "image/webp" || type == "image/jpeg";
  // A picture above 20 MiB falls through and is refused below, by its type or by the much smaller
  // sticker bound.
  if (picture && size <= sticker_pick_max_picture_bytes) return true;
  return sticker_file_check(name, size).ok();
}

}  // namespace zelto::chat
