/*
 * Converts stickers and their formats to and from JSON. One text table serves both directions for
 * the format, and one field table does the same for the whole record, whose format key goes
 * through the format's own reader and writer.
 */
#include "core/records/sticker.hpp"

#include <array>

#include "core/json/json_enum_text.hpp"
#include "core/json/json_field_table.hpp"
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

// Declaration order: the array form reads by it and the writer writes in it.
template <class R>  // Sticker, or const Sticker for writing
auto sticker_fields(R& s) {
  // Only emoji may be left out, and it then stays the empty string that stands for none.
  return json::fields(json::required("id", s.id), json::required("pack_id", s.pack_id),
                      json::defaulted("emoji", s.emoji), json::required("format", s.format),
                      json::required("content_type", s.content_type),
                      json::required("width", s.width), json::required("height", s.height),
                      json::required("size_bytes", s.size_bytes),
                      json::required("sha256", s.sha256));
}

}  // namespace

json::Status read_json(json::Reader& reader, StickerFormat& format) {
  // No fallback value is passed, unlike the typing action's reader, so a new format must be added
  // to the table before records that use it can be read.
  return json::read_variant(reader, format, format_texts);
}

json::Status read_json(json::Reader& reader, Sticker& sticker) {
  // Reading goes into a local, so a failure halfway leaves the caller's sticker as it was.
  Sticker s;
  json::Status status = json::read_struct(reader, "Sticker", sticker_fields(s));
  if (status) sticker = std::move(s);
  return status;
}

void write_json(json::Writer& writer, StickerFormat format) {
  writer.value(json::enum_text(format_texts, format));
}

void write_json(json::Writer& writer, const Sticker& s) {
  json::write_fields(writer, sticker_fields(s));
}

}  // namespace zelto::core
