/*
 * Reads and writes the answer about one sticker, leaving the nested sticker and pack to their own
 * readers and writers.
 */
#include "core/records/sticker_info.hpp"

#include <utility>

#include "core/json/json_field_table.hpp"
#include "core/json/json_record.hpp"

namespace zelto::core {

namespace {

template <class R>  // StickerInfo, or const StickerInfo for writing
auto info_fields(R& i) {
  return json::fields(json::required("sticker", i.sticker), json::optional("pack", i.pack));
}

}  // namespace

json::Status read_json(json::Reader& reader, StickerInfo& info) {
  // This check comes first because read_struct would accept an array as well.
  if (json::Status object = sticker_record_object(reader, "StickerInfo"); !object) return object;
  StickerInfo read;
  json::Status status = json::read_struct(reader, "StickerInfo", info_fields(read));
  // The caller's record is replaced only after a complete read.
  if (status) info = std::move(read);
  return status;
}

void write_json(json::Writer& writer, const StickerInfo& info) {
  json::write_fields(writer, info_fields(info));
}

}  // namespace zelto::core
