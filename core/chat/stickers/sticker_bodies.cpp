/*
 * Writes each body with its own Writer: open the object, add the fields, close it, take the text.
 * The order of the field calls is the order of the keys. Values go in as handed over, so trimming
 * belongs before the call.
 */
#include "core/chat/stickers/sticker_bodies.hpp"

#include "core/json/json_writer.hpp"

namespace zelto::chat {

std::string new_pack_body(std::string_view title, core::PackVisibility visibility,
                          std::string_view source) {
  core::json::Writer w;
  w.begin_object();
  w.field("title", title);
  w.field("visibility", visibility);
  w.field("source", source);
  w.end_object();
  return w.take();
}

std::string pack_update_body(const std::optional<std::string>& title,
                             std::optional<core::PackVisibility> visibility) {
  core::json::Writer w;
  w.begin_object();
  // An absent title leaves its key out, which differs from an empty one that is given.
  w.field_if("title", title);
  w.field_if("visibility", visibility);
  w.end_object();
  return w.take();
}

std::string ids_body(const std::vector<core::Uuid>& ids) {
  core::json::Writer w;
  w.begin_object();
  w.field("ids", ids);
  w.end_object();
  return w.take();
}

std::string emoji_body(std::string_view emoji) {
  core::json::Writer w;
  w.begin_object();
  w.field("emoji", emoji);
  w.end_object();
  return w.take();
}

}  // namespace zelto::chat
