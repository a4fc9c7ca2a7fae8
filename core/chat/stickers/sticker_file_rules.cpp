/*
 * Judges a sticker file by its name and size alone, without looking at its bytes, and builds the
 * name its file travels under. The check derives the content type from the name and returns it on
 * success, so a caller need not work it out again.
 */
#include "core/chat/stickers/sticker_file_rules.hpp"

#include <algorithm>

#include "core/base/error_codes.hpp"
#include "core/transfer/file_checks.hpp"

namespace zelto::chat {

namespace codes = core::codes;

bool sticker_file_type_known(std::string_view content_type) {
  return std::find(sticker_file_types.begin(), sticker_file_types.end(), content_type) !=
         sticker_file_types.end();
}

core::CoreResult<std::string> sticker_file_check(std::string_view name, std::uint64_t size) {
  std::string content_type = core::files_content_type_for_name(name);
  if (!sticker_file_type_known(content_type)) {
    return core::fail(core::CoreError::api_local(codes::sticker_format_invalid));
  }
  if (size == 0) {
    return core::fail(core::CoreError::api_local(codes::sticker_unreadable));
  }
  // The bound itself passes: 524,288 bytes are accepted, 524,289 are refused.
  if (size > sticker_file_max_bytes) {
    return core::fail(core::CoreError::api_local(codes::sticker_too_large));
  }
  return content_type;
}

std::string sticker_file_name_make(const core::Uuid& id, std::string_view content_type) {
  // The comparisons below are exact, so a type with parameters, such as "video/webm; codecs=vp9",
  // keeps this default too.
  std::string_view extension = "webp";
  if (content_type == "application/x-tgsticker") {
    extension = "tgs";
  } else if (content_type == "video/webm") {
    extension = "webm";
  } else if (content_type == "image/png") {
    extension = "png";
  }
  return "sticker." + id.to_string() + "." + std::string(extension);
}

}  // namespace zelto::chat
