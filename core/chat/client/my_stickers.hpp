#pragma once
// The user's sticker state: the packs of the sticker picker, in picker order, and every pack the
// user can use or manage. The server's answer and the page form have the same two keys.

#include <vector>

#include "core/base/uuid.hpp"
#include "core/json/json_reader.hpp"
#include "core/json/json_writer.hpp"
#include "core/records/sticker_pack.hpp"

namespace zelto::chat {

struct MyStickers {
  std::vector<core::Uuid> picker;  // pack ids; the page looks each up in `packs`
  std::vector<core::StickerPack> packs;

  friend bool operator==(const MyStickers&, const MyStickers&) = default;
};

// The object form only; both keys required, unknown keys skipped, a repeated key fails.
core::json::Status read_json(core::json::Reader& reader, MyStickers& mine);
// {"picker", "packs"}, both always there.
void write_json(core::json::Writer& writer, const MyStickers& mine);

}  // namespace zelto::chat
