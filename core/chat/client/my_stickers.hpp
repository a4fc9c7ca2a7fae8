#pragma once
// The user's stickers as the page receives them: the packs of the sticker picker, in picker
// order, and every pack the user has. Only the page form lives here; the server's records
// belong to the sticker feature.

#include <cstdint>
#include <string>
#include <vector>

#include "core/base/uuid.hpp"
#include "core/json/json_writer.hpp"
#include "core/records/sticker.hpp"

namespace zelto::chat {

enum class StickerPackVisibility : std::uint8_t { private_, shared };

// One sticker pack, page form. Times are RFC 3339 text kept as received.
struct StickerPackView {
  core::Uuid id;
  core::Uuid owner_id;
  std::string title;
  StickerPackVisibility visibility = StickerPackVisibility::private_;
  bool company = false;
  std::string source;
  std::uint32_t sticker_count = 0;
  std::vector<core::Sticker> stickers;
  std::string created_at;
  std::string updated_at;

  friend bool operator==(const StickerPackView&, const StickerPackView&) = default;
};

struct MyStickers {
  std::vector<core::Uuid> picker;  // each the id of one of `packs`
  std::vector<StickerPackView> packs;

  friend bool operator==(const MyStickers&, const MyStickers&) = default;
};

void write_json(core::json::Writer& writer, StickerPackVisibility visibility);
// Every member in declaration order.
void write_json(core::json::Writer& writer, const StickerPackView& pack);
void write_json(core::json::Writer& writer, const MyStickers& mine);

}  // namespace zelto::chat
