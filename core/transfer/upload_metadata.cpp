/*
 * Builds the upload's metadata header value as comma-separated pairs, each a plain key, a space
 * and a base64 value. The encoding keeps commas, spaces and non-ASCII characters in a file name
 * from breaking the list. The duration and encryption pairs are left out when they do not apply.
 */
#include "core/transfer/upload_metadata.hpp"

#include <span>
#include <string_view>

#include "core/base/base64.hpp"

namespace zelto::core {
namespace {

void append_pair(std::string& out, std::string_view key, std::string_view value) {
  if (!out.empty()) out.push_back(',');
  out.append(key);
  out.push_back(' ');
  out.append(
      base64_encode(std::span(reinterpret_cast<const std::uint8_t*>(value.data()), value.size())));
}

}  // namespace

std::string upload_metadata_header(const NewUpload& upload) {
  std::string out;
  append_pair(out, "filename", upload.name);
  append_pair(out, "filetype", upload.content_type);
  append_pair(out, "kind", upload.voice ? "voice" : "file");
  if (upload.duration_ms) append_pair(out, "duration_ms", std::to_string(*upload.duration_ms));
  if (upload.encrypted) append_pair(out, "encrypted", "1");
  return out;
}

}  // namespace zelto::core
