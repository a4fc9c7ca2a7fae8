#include "core/records/sticker_pack.hpp"

#include <array>
#include <utility>

#include "core/json/json_kind_name.hpp"
#include "core/json/json_record.hpp"

namespace zelto::core {

namespace {

constexpr std::array<json::EnumText<PackVisibility>, 2> visibility_texts{{
    {"private", PackVisibility::private_},
    {"shared", PackVisibility::shared},
}};

}  // namespace

std::string_view pack_visibility_text(PackVisibility visibility) {
  return visibility == PackVisibility::shared ? "shared" : "private";
}

std::optional<PackVisibility> pack_visibility_from_text(std::string_view text) {
  for (const auto& entry : visibility_texts) {
    if (entry.text == text) return entry.value;
  }
  return std::nullopt;
}

json::Status sticker_record_object(const json::Reader& reader, std::string_view struct_name) {
  if (reader.peek() == json::Kind::object) return {};
  std::string what = "expected struct ";
  what.append(struct_name);
  what.append(", found ");
  what.append(json::kind_name(reader.peek()));
  return fail(reader.error(what));
}

json::Status read_json(json::Reader& reader, PackVisibility& visibility) {
  return json::read_enum<PackVisibility>(reader, visibility, visibility_texts);
}

json::Status read_json(json::Reader& reader, StickerPack& pack) {
  if (json::Status object = sticker_record_object(reader, "StickerPack"); !object) return object;
  StickerPack read;
  json::Status status = json::read_struct(
      reader, "StickerPack", json::required("id", read.id),
      json::required("owner_id", read.owner_id), json::required("title", read.title),
      json::required("visibility", read.visibility), json::required("company", read.company),
      json::required("source", read.source), json::required("sticker_count", read.sticker_count),
      json::required("stickers", read.stickers), json::required("created_at", read.created_at),
      json::required("updated_at", read.updated_at));
  if (status) pack = std::move(read);
  return status;
}

void write_json(json::Writer& writer, PackVisibility visibility) {
  writer.value(pack_visibility_text(visibility));
}

void write_json(json::Writer& writer, const StickerPack& p) {
  writer.begin_object();
  writer.field("id", p.id);
  writer.field("owner_id", p.owner_id);
  writer.field("title", p.title);
  writer.field("visibility", p.visibility);
  writer.field("company", p.company);
  writer.field("source", p.source);
  writer.field("sticker_count", p.sticker_count);
  writer.field("stickers", p.stickers);
  writer.field("created_at", p.created_at);
  writer.field("updated_at", p.updated_at);
  writer.end_object();
}

}  // namespace zelto::core
