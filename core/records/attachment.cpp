/*
 * Converts attachment records between JSON and the Attachment struct. One field table drives both
 * the reader and the writer, so keys, order and which fields may be absent are stated once; the
 * two enums go through text tables in the same way. Reading fills a local record and hands it over
 * only on success, so a failed read leaves the caller's attachment as it was.
 */
#include "core/records/attachment.hpp"

#include <array>

#include "core/json/json_enum_text.hpp"
#include "core/json/json_field_table.hpp"
#include "core/json/json_record.hpp"
#include "core/json/json_variant.hpp"

namespace zelto::core {

namespace {

constexpr std::array<json::EnumText<AttachmentKind>, 2> kind_texts{{
    {"file", AttachmentKind::file},
    {"voice", AttachmentKind::voice},
}};

// Used for reading and writing alike, so a status added to the enum needs its row here too.
constexpr std::array<json::EnumText<AttachmentStatus>, 6> status_texts{{
    {"uploading", AttachmentStatus::uploading},
    {"scanning", AttachmentStatus::scanning},
    {"ready", AttachmentStatus::ready},
    {"infected", AttachmentStatus::infected},
    {"rejected", AttachmentStatus::rejected},
    {"deleted", AttachmentStatus::deleted},
}};

// Declaration order: the array form reads by it and the writer writes in it.
template <class R>  // Attachment, or const Attachment for writing
auto attachment_fields(R& a) {
  // Over a plain Attachment the entries let the reader fill the fields; over a const one they
  // serve the writer. A new field must go where it stands in the struct, since the array form
  // matches by position.
  return json::fields(
      json::required("id", a.id), json::required("kind", a.kind),
      json::required("filename", a.filename), json::optional("content_type", a.content_type),
      json::required("size_bytes", a.size_bytes), json::optional("duration_ms", a.duration_ms),
      json::required("status", a.status), json::defaulted("encrypted", a.encrypted),
      json::optional("rejected_reason", a.rejected_reason), json::optional("sha256", a.sha256),
      json::optional("width", a.width), json::optional("height", a.height),
      json::defaulted("has_thumb", a.has_thumb), json::optional("preview", a.preview),
      json::required("created_at", a.created_at));
}

}  // namespace

json::Status read_json(json::Reader& reader, AttachmentKind& kind) {
  return json::read_variant(reader, kind, kind_texts);
}

json::Status read_json(json::Reader& reader, AttachmentStatus& status) {
  return json::read_variant(reader, status, status_texts);
}

json::Status read_json(json::Reader& reader, Attachment& attachment) {
  // Read into a fresh record so that defaults never come from a previous value.
  Attachment a;
  json::Status status = json::read_struct(reader, "Attachment", attachment_fields(a));
  if (status) attachment = std::move(a);
  return status;
}

void write_json(json::Writer& writer, AttachmentKind kind) {
  writer.value(json::enum_text(kind_texts, kind));
}

void write_json(json::Writer& writer, AttachmentStatus status) {
  writer.value(json::enum_text(status_texts, status));
}

void write_json(json::Writer& writer, const Attachment& a) {
  json::write_fields(writer, attachment_fields(a));
}

}  // namespace zelto::core
