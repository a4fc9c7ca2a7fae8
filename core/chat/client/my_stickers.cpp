/*
 * Reads and writes the user's sticker state through one field table shared by both directions, so
 * the keys read and the keys written stay the same.
 */
#include "core/chat/client/my_stickers.hpp"

#include <utility>

#include "core/json/json_field_table.hpp"
#include "core/json/json_record.hpp"

namespace zelto::chat {

namespace json = core::json;

namespace {

template <class R>  // MyStickers, or const MyStickers for writing
auto my_stickers_fields(R& m) {
  return json::fields(json::required("picker", m.picker), json::required("packs", m.packs));
}

}  // namespace

json::Status read_json(json::Reader& reader, MyStickers& mine) {
  if (json::Status object = core::sticker_record_object(reader, "MyStickers"); !object) {
    return object;
  }
  // Fields land in a local first, so a read that fails halfway leaves `mine` as the caller had it.
  MyStickers read;
  json::Status status = json::read_struct(reader, "MyStickers", my_stickers_fields(read));
  if (status) mine = std::move(read);
  return status;
}

void write_json(json::Writer& writer, const MyStickers& mine) {
  json::write_fields(writer, my_stickers_fields(mine));
}

}  // namespace zelto::chat
