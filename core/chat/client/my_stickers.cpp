#include "core/chat/client/my_stickers.hpp"

#include <utility>

#include "core/json/json_record.hpp"

namespace zelto::chat {

namespace json = core::json;

json::Status read_json(json::Reader& reader, MyStickers& mine) {
  if (json::Status object = core::sticker_record_object(reader, "MyStickers"); !object) {
    return object;
  }
  MyStickers read;
  json::Status status =
      json::read_struct(reader, "MyStickers", json::required("picker", read.picker),
                        json::required("packs", read.packs));
  if (status) mine = std::move(read);
  return status;
}

void write_json(json::Writer& writer, const MyStickers& mine) {
  writer.begin_object();
  writer.field("picker", mine.picker);
  writer.field("packs", mine.packs);
  writer.end_object();
}

}  // namespace zelto::chat
