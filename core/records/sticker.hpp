#pragma once
// One picture of a sticker pack.

#include <cstdint>
#include <string>

#include "core/base/uuid.hpp"
#include "core/json/json_reader.hpp"
#include "core/json/json_writer.hpp"

namespace zelto::core {

// How the sticker's file is drawn. `static_` is "static" (a still picture); the underscore only
// dodges the keyword.
enum class StickerFormat : std::uint8_t { static_, webp_anim, lottie, webm };

struct Sticker {
  Uuid id;
  Uuid pack_id;
  std::string emoji;  // empty when the sticker stands for none
  StickerFormat format = StickerFormat::static_;
  std::string content_type;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int64_t size_bytes = 0;
  std::string sha256;  // the server's text form, passed on unchecked

  friend bool operator==(const Sticker&, const Sticker&) = default;
};

// No catch-all: any other string fails.
json::Status read_json(json::Reader& reader, StickerFormat& format);
json::Status read_json(json::Reader& reader, Sticker& sticker);

void write_json(json::Writer& writer, StickerFormat format);
// The nine keys in declaration order.
void write_json(json::Writer& writer, const Sticker& sticker);

}  // namespace zelto::core
