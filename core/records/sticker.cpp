#include "core/records/sticker.hpp"

#include <array>

#include "core/json/json_enum_text.hpp"
#include "core/json/json_record.hpp"
#include "core/json/json_variant.hpp"

namespace zelto::core {

namespace {

constexpr std::array<json::EnumText<StickerFormat>, 4> format_texts{{
    {"static", StickerFormat::static_},
    {"webp_anim", StickerFormat::webp_anim},
    {"lottie", StickerFormat::lottie},
    {"webm", StickerFormat::webm},
}};

}  // namespace

json::Status read_json(json::Reader& reader, StickerFormat& format) {
  return json::read_variant(reader, format, format_texts);
}

json::Status read_json(json::Reader& reader, Sticker& sticker) {
  Sticker s;
  json::Status status = json::read_struct(
      reader, "Sticker", json::required("id", s.id), json::required("pack_id", s.pack_id),
      json::defaulted("emoji", s.emoji), json::required("format", s.format),
      json::required("content_type", s.content_type), json::required("width", s.width),
      json::required("height", s.height), json::required("size_bytes", s.size_bytes),
      json::required("sha256", s.sha256));
  if (status) sticker = std::move(s);
  return status;
}

void write_json(json::Writer& writer, StickerFormat format) {
  writer.value(json::enum_text(format_texts, format));
}

void write_json(json::Writer& writer, const Sticker& s) {
  writer.begin_object();
  writer.field("id", s.id);
  writer.field("pack_id", s.pack_id);
  writer.field("emoji", s.emoji);
  writer.field("format", s.format);
  writer.field("content_type", s.content_type);
  writer.field("width", s.width);
  writer.field("height", s.height);
  writer.field("size_bytes", s.size_bytes);
  writer.field("sha256", s.sha256);
  writer.end_object();
}

}  // namespace zelto::core
