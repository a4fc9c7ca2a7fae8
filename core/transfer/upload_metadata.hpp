#pragma once
// What creating an upload is given and yields, and its Upload-Metadata header.

#include <cstdint>
#include <optional>
#include <string>

#include "core/base/uuid.hpp"
#include "core/net/url.hpp"

namespace zelto::core {

struct NewUpload {
  std::string name;
  std::string content_type;
  std::optional<std::int32_t> duration_ms;  // voice notes
  std::uint64_t size = 0;
  bool voice = false;
  bool encrypted = false;
};

struct CreatedUpload {
  Url upload_url;  // absolute, on the server's uploads endpoint
  Uuid attachment_id;
};

// "filename <b64>,filetype <b64>,kind <b64>[,duration_ms <b64>][,encrypted <b64>]", standard
// base64 with padding.
std::string upload_metadata_header(const NewUpload& upload);

}  // namespace zelto::core
