#pragma once
// The answer of a search of the shared packs.

#include <vector>

#include "core/json/json_reader.hpp"
#include "core/records/sticker_pack.hpp"

namespace zelto::core {

struct PackList {
  std::vector<StickerPack> items;  // in the server's order

  friend bool operator==(const PackList&, const PackList&) = default;
};

// `items` is required; unknown keys are skipped, a repeated key fails.
json::Status read_json(json::Reader& reader, PackList& list);

}  // namespace zelto::core
