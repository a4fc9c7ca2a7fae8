#pragma once
// An uploaded file as the server describes it, with the state of the server's work on it.

#include <cstdint>
#include <optional>
#include <string>

#include "core/base/uuid.hpp"
#include "core/json/json_reader.hpp"
#include "core/json/json_writer.hpp"

namespace zelto::core {

enum class AttachmentKind : std::uint8_t { file, voice };

// The server's progress with a file; only `ready` may be downloaded.
enum class AttachmentStatus : std::uint8_t {
  uploading,
  scanning,
  ready,
  infected,
  rejected,
  deleted
};

struct Attachment {
  Uuid id;
  AttachmentKind kind = AttachmentKind::file;
  std::string filename;
  std::optional<std::string> content_type;
  std::int64_t size_bytes = 0;
  std::optional<std::int32_t> duration_ms;
  AttachmentStatus status = AttachmentStatus::uploading;
  bool encrypted = false;
  std::optional<std::string> rejected_reason;  // free text, no set of values
  std::optional<std::string> sha256;           // the server's text form, passed on unchecked
  std::optional<std::int32_t> width;
  std::optional<std::int32_t> height;
  bool has_thumb = false;
  std::optional<std::string> preview;  // base64 of a tiny JPEG
  std::string created_at;              // RFC 3339 text, kept as received

  friend bool operator==(const Attachment&, const Attachment&) = default;
};

// No catch-all: any other string fails.
json::Status read_json(json::Reader& reader, AttachmentKind& kind);
json::Status read_json(json::Reader& reader, AttachmentStatus& status);
json::Status read_json(json::Reader& reader, Attachment& attachment);

// Lower-case text, as the server sends it.
void write_json(json::Writer& writer, AttachmentKind kind);
void write_json(json::Writer& writer, AttachmentStatus status);
// The fifteen keys in declaration order, absent values as null.
void write_json(json::Writer& writer, const Attachment& attachment);

}  // namespace zelto::core
