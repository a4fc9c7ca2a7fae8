#pragma once
// A sticker pack as the server answers for it, and one sticker with its pack. Only the stickers
// are read here; the pack's other keys belong to the sticker feature and are skipped.

#include <vector>

#include "core/json/json_reader.hpp"
#include "core/records/sticker.hpp"

namespace zelto::core {

struct StickerPack {
  std::vector<Sticker> stickers;

  friend bool operator==(const StickerPack&, const StickerPack&) = default;
};

// The answer of reading one sticker.
struct StickerInfo {
  Sticker sticker;
  StickerPack pack;

  friend bool operator==(const StickerInfo&, const StickerInfo&) = default;
};

// `stickers` is required; one sticker that does not read fails the pack.
json::Status read_json(json::Reader& reader, StickerPack& pack);
// Both keys required.
json::Status read_json(json::Reader& reader, StickerInfo& info);

}  // namespace zelto::core
