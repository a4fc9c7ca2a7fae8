#include "core/records/attachment.hpp"

#include <array>

#include "core/json/json_enum_text.hpp"
#include "core/json/json_record.hpp"
#include "core/json/json_variant.hpp"

namespace zelto::core {

namespace {

constexpr std::array<json::EnumText<AttachmentKind>, 2> kind_texts{{
    {"file", AttachmentKind::file},
    {"voice", AttachmentKind::voice},
}};

constexpr std::array<json::EnumText<AttachmentStatus>, 6> status_texts{{
    {"uploading", AttachmentStatus::uploading},
    {"scanning", AttachmentStatus::scanning},
    {"ready", AttachmentStatus::ready},
    {"infected", AttachmentStatus::infected},
    {"rejected", AttachmentStatus::rejected},
    {"deleted", AttachmentStatus::deleted},
}};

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
  json::Status status = json::read_struct(
      reader, "Attachment", json::required("id", a.id), json::required("kind", a.kind),
      json::required("filename", a.filename), json::optional("content_type", a.content_type),
      json::required("size_bytes", a.size_bytes), json::optional("duration_ms", a.duration_ms),
      json::required("status", a.status), json::defaulted("encrypted", a.encrypted),
      json::optional("rejected_reason", a.rejected_reason), json::optional("sha256", a.sha256),
      json::optional("width", a.width), json::optional("height", a.height),
      json::defaulted("has_thumb", a.has_thumb), json::optional("preview", a.preview),
      json::required("created_at", a.created_at));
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
  writer.begin_object();
  writer.field("id", a.id);
  writer.field("kind", a.kind);
  writer.field("filename", a.filename);
  writer.field("content_type", a.content_type);
  writer.field("size_bytes", a.size_bytes);
  writer.field("duration_ms", a.duration_ms);
  writer.field("status", a.status);
  writer.field("encrypted", a.encrypted);
  writer.field("rejected_reason", a.rejected_reason);
  writer.field("sha256", a.sha256);
  writer.field("width", a.width);
  writer.field("height", a.height);
  writer.field("has_thumb", a.has_thumb);
  writer.field("preview", a.preview);
  writer.field("created_at", a.created_at);
  writer.end_object();
}

}  // namespace zelto::core
