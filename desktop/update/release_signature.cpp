/*
 * Writes and parses the comment that ties a package to a version. Both directions use
 * release_version_field, so the parser finds the field the writer puts last.
 */
#include "desktop/update/release_signature.hpp"

#include <optional>

namespace zelto::desktop {

std::string release_trusted_comment(std::string_view version, std::string_view file_name,
                                    std::int64_t timestamp) {
  return "timestamp:" + std::to_string(timestamp) + "\tfile:" + std::string(file_name) + "\t" +
         std::string(release_version_field) + ":" + std::string(version);
}

core::Result<std::string, std::string> release_signed_version(std::string_view trusted_comment) {
  std::optional<std::string_view> version;
  std::string_view rest = trusted_comment;
  for (;;) {
    const std::size_t end = rest.find('\t');
    // Without a further tab, end is npos and substr takes all that remains, so the last field is
    // still examined before the loop stops.
    const std::string_view field = rest.substr(0, end);
    const std::size_t colon = field.find(':');
    // The name ends at the first colon and must match exactly; "version:1:2" gives "1:2", and a
    // field without a colon is skipped.
    if (colon != std::string_view::npos && field.substr(0, colon) == release_version_field) {
      // Two versions in one comment leave no single one vouched for.
      if (version) return core::fail(std::string("the signature names more than one version"));
      version = field.substr(colon + 1);
    }
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  if (!version || version->empty()) {
    return core::fail(std::string("the signature names no version"));
  }
  return std::string(*version);
}

}  // namespace zelto::desktop
