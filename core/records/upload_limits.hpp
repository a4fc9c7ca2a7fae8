#pragma once
// How large and how many uploads the server takes, the built-in limits that apply until it has
// said, and the core's cached copy that the file commands check against.

#include <cstdint>
#include <optional>
#include <shared_mutex>
#include <string>
#include <vector>

#include "core/json/json_reader.hpp"
#include "core/json/json_writer.hpp"

namespace zelto::core {

// Default member values are the built-in limits, so an absent key reads as its built-in value.
struct UploadLimits {
  std::uint64_t max_file_bytes = 524'288'000;
  std::uint64_t max_voice_bytes = 26'214'400;
  std::uint32_t min_voice_ms = 1'000;
  std::uint32_t max_voice_ms = 900'000;
  // Lower case, without the dot.
  std::vector<std::string> blocked_extensions = {"app", "bat", "cmd", "com", "dmg", "exe", "jar",
                                                 "js",  "msi", "pkg", "ps1", "scr", "sh",  "vbs"};
  // Audio media types the server takes for voice notes.
  std::vector<std::string> voice_types;
  std::uint32_t max_pending_uploads = 20;
  std::uint64_t max_pending_bytes = 2'147'483'648;

  friend bool operator==(const UploadLimits&, const UploadLimits&) = default;
};

UploadLimits upload_limits_default();

// Completes limits as the server sent them: zeros and a voice range too short to use take the
// built-in values; blocked extensions are normalised (trimmed, leading dots removed, lower case),
// sorted by bytes and made unique. An empty extension list stays empty: nothing is blocked.
UploadLimits upload_limits_merge(UploadLimits limits);

// Every key may be absent (built-in value); null or a value of another type fails.
json::Status read_json(json::Reader& reader, UploadLimits& limits);
// The eight keys in declaration order.
void write_json(json::Writer& writer, const UploadLimits& limits);

// The limits last read from the server, shared by every task. Empty until the first successful
// refresh; readers see the built-in limits until then.
class UploadLimitsCache {
 public:
  UploadLimits get() const;
  // Swaps in a whole new value; the last caller wins.
  void replace(UploadLimits limits);

 private:
  mutable std::shared_mutex mutex_;
  std::optional<UploadLimits> limits_;
};

}  // namespace zelto::core
