/*
 * Converts sticker packs and their visibility to and from JSON, and visibility to and from plain
 * text. It also holds the object check that the pack, pack list and sticker info readers run
 * before read_struct.
 */
#include "core/records/sticker_pack.hpp"

#include <array>
#include <utility>

#include "core/json/json_field_table.hpp"
#include "core/json/json_kind_name.hpp"
#include "core/json/json_record.hpp"

namespace zelto::core {

namespace {

// Both the JSON reader and pack_visibility_from_text look names up here, but pack_visibility_text
// spells them out itself, so a new value has to be added in both places.
constexpr std::array<json::EnumText<PackVisibility>, 2> visibility_texts{{
    {"private", PackVisibility::private_},
    {"shared", PackVisibility::shared},
}};

// The order the writer writes the keys in.
template <class R>  // StickerPack, or const StickerPack for writing
auto pack_fields(R& p) {
  return json::fields(
      json::required("id", p.id), json::required("owner_id", p.owner_id),
      json::required("title", p.title), json::required("visibility", p.visibility),
      json::required("company", p.company), json::required("source", p.source),
      json::required("sticker_count", p.sticker_count), json::required("stickers", p.stickers),
      json::required("created_at", p.created_at), json::required("updated_at", p.updated_at));
}

}  // namespace

std::string_view pack_visibility_text(PackVisibility visibility) {
  return visibility == PackVisibility::shared ? "shared" : "private";
}

std::optional<PackVisibility> pack_visibility_from_text(std::string_view text) {
  for (const auto& entry : visibility_texts) {
    // The comparison is exact, so "Shared" or "private " gives none.
    if (entry.text == text) return entry.value;
  }
  return std::nullopt;
}

json::Status sticker_record_object(const json::Reader& reader, std::string_view struct_name) {
  // Peeking leaves the value in place, so the caller can go on to read the same object.
  if (reader.peek() == json::Kind::object) return {};
  // For a pack list the message starts "expected struct PackList, found " and ends with the name
  // of the kind that was met.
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
  // A pack that fails in a late key, or in one of its stickers, never reaches the caller's record.
  StickerPack read;
  json::Status status = json::read_struct(reader, "StickerPack", pack_fields(read));
  if (status) pack = std::move(read);
  return status;
}

void write_json(json::Writer& writer, PackVisibility visibility) {
  writer.value(pack_visibility_text(visibility));
}

void write_json(json::Writer& writer, const StickerPack& pack) {
  json::write_fields(writer, pack_fields(pack));
}

}  // namespace zelto::core
