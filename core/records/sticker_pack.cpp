#include "core/records/sticker_pack.hpp"

#include <utility>

#include "core/json/json_record.hpp"

namespace zelto::core {

json::Status read_json(json::Reader& reader, StickerPack& pack) {
  StickerPack read;
  json::Status status = json::read_record(reader, json::required("stickers", read.stickers));
  if (status) pack = std::move(read);
  return status;
}

json::Status read_json(json::Reader& reader, StickerInfo& info) {
  StickerInfo read;
  json::Status status = json::read_record(reader, json::required("sticker", read.sticker),
                                          json::required("pack", read.pack));
  if (status) info = std::move(read);
  return status;
}

}  // namespace zelto::core
