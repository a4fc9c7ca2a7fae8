#pragma once
// The server's answer about one sticker: the sticker, and its pack when the server discloses it.

#include <optional>

#include "core/json/json_reader.hpp"
#include "core/json/json_writer.hpp"
#include "core/records/sticker.hpp"
#include "core/records/sticker_pack.hpp"

namespace zelto::core {

struct StickerInfo {
  Sticker sticker;
  std::optional<StickerPack> pack;  // a missing key and null are both none

  friend bool operator==(const StickerInfo&, const StickerInfo&) = default;
};

// `sticker` is required; unknown keys are skipped, a repeated key fails.
json::Status read_json(json::Reader& reader, StickerInfo& info);
// {"sticker", "pack"}, the pack null when there is none.
void write_json(json::Writer& writer, const StickerInfo& info);

}  // namespace zelto::core
