#pragma once
// One file of an outgoing message, checked and ready to upload, and where its upload stands.

#include <cstdint>
#include <optional>
#include <string>

#include "core/transfer/staged_source.hpp"
#include "core/transfer/upload_metadata.hpp"

namespace zelto::core {

enum class UploadKind : std::uint8_t { file, voice };

struct CheckedFile {
  std::string name;  // cleaned, 1 to 255 characters
  std::string content_type;
  std::uint64_t size = 0;  // when it was checked
  UploadKind kind = UploadKind::file;
  std::optional<std::uint32_t> duration_ms;  // voice notes only
  StagedSource source;                       // shared, never copied
  bool encrypted = false;
};

struct PendingUpload {
  CheckedFile file;
  std::optional<CreatedUpload> created;  // none until the upload exists on the server
  bool done = false;                     // the server holds every byte
};

}  // namespace zelto::core
