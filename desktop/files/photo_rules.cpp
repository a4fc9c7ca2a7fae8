/*
 * Maps page input to a photo target or a content type, and turns each rejection into a local error
 * code.
 */
#include "desktop/files/photo_rules.hpp"

#include "core/base/error_codes.hpp"
#include "desktop/files/content_types.hpp"

namespace zelto::desktop {

core::Result<PhotoTarget, core::CoreError> photo_target_parse(std::string_view kind,
                                                              const core::Uuid& id) {
  // `id` is not used for this kind.
  if (kind == "me") return PhotoTarget::me();
  if (kind == "space") return PhotoTarget::space(id);
  if (kind == "chat") return PhotoTarget::conversation(id);
  return core::fail(core::CoreError::api_local(core::codes::request_invalid));
}

core::Result<std::string, core::CoreError> photo_check(std::string_view name, std::uint64_t size) {
  std::string type = files_content_type_for_name(name);
  if (type != "image/png" && type != "image/jpeg" && type != "image/webp") {
    return core::fail(core::CoreError::api_local(core::codes::photo_type_invalid));
  }
  if (size == 0) return core::fail(core::CoreError::api_local(core::codes::photo_unreadable));
  // The limit itself is allowed: 5,242,880 bytes pass and 5,242,881 do not. The type comes from
  // the name alone, so no file is opened.
  if (size > photo_max_bytes)
    return core::fail(core::CoreError::api_local(core::codes::photo_too_large));
  return type;
}

}  // namespace zelto::desktop
