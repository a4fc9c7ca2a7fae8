#include "core/records/sticker_info.hpp"

#include <utility>

#include "core/json/json_record.hpp"

namespace zelto::core {

json::Status read_json(json::Reader& reader, StickerInfo& info) {
  if (json::Status object = sticker_record_object(reader, "StickerInfo"); !object) return object;
  StickerInfo read;
  json::Status status =
      json::read_struct(reader, "StickerInfo", json::required("sticker", read.sticker),
                        json::optional("pack", read.pack));
  if (status) info = std::move(read);
  return status;
}

void write_json(json::Writer& writer, const StickerInfo& info) {
  writer.begin_object();
  writer.field("sticker", info.sticker);
  writer.field("pack", info.pack);
  writer.end_object();
}

}  // namespace zelto::core
