#pragma once
// A sticker pack as the server sends it and the page receives it: the same ten keys, in the same
// order, for both.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/uuid.hpp"
#include "core/json/json_reader.hpp"
#include "core/json/json_writer.hpp"
#include "core/records/sticker.hpp"

namespace zelto::core {

// Who may find and add a pack. `private_` is "private"; the underscore only dodges the keyword.
enum class PackVisibility : std::uint8_t { private_, shared };

struct StickerPack {
  Uuid id;
  Uuid owner_id;
  std::string title;
  PackVisibility visibility = PackVisibility::private_;
  bool company = false;
  std::string source;  // "upload", "telegram" or whatever else the server says
  std::uint32_t sticker_count = 0;
  std::vector<Sticker> stickers;  // in pack order
  std::string created_at;         // RFC 3339 text as the server wrote it, never parsed
  std::string updated_at;

  friend bool operator==(const StickerPack&, const StickerPack&) = default;
};

std::string_view pack_visibility_text(PackVisibility visibility);
// "private" or "shared" byte for byte, as a command argument gives it; anything else is none.
std::optional<PackVisibility> pack_visibility_from_text(std::string_view text);

// The sticker records come as objects only (the struct reader would also take the array form):
// fails, naming the struct, unless the next value is an object.
json::Status sticker_record_object(const json::Reader& reader, std::string_view struct_name);

// Exactly "private" or "shared".
json::Status read_json(json::Reader& reader, PackVisibility& visibility);
// The object form only. Every one of the ten keys exactly once and none null; unknown keys are
// skipped. `sticker_count` is a whole number that fits 32 unsigned bits.
json::Status read_json(json::Reader& reader, StickerPack& pack);

void write_json(json::Writer& writer, PackVisibility visibility);
// All ten keys in declaration order, none ever null.
void write_json(json::Writer& writer, const StickerPack& pack);

}  // namespace zelto::core
