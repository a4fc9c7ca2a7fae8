/*
 * Sorts each path into one of three results: staged, skipped or refused with a code. One bad path
 * does not stop the others, and only accepted files take a place in the `Staging` registry. The
 * writers below turn the result into JSON for the page.
 */
#include "desktop/files/stage_paths.hpp"

#include <system_error>

#include "core/json/json_writer.hpp"
#include "desktop/files/file_checks.hpp"
#include "desktop/files/utf8_lossy.hpp"

namespace zelto::desktop {

PickResult stage_paths(Staging& staging, const core::UploadLimits& limits,
                       const std::vector<std::filesystem::path>& paths) {
  PickResult result;
  for (const auto& path : paths) {
    // With an error code these calls report failure instead of throwing, so a file that vanishes
    // between the two reads is counted as skipped.
    std::error_code error;
    const auto status = std::filesystem::status(path, error);  // follows links
    if (error || !std::filesystem::is_regular_file(status)) {
      ++result.skipped;
      continue;
    }
    const std::uint64_t size = std::filesystem::file_size(path, error);
    if (error) {
      ++result.skipped;
      continue;
    }
    const std::string component = path.filename().native();
    std::string name = component.empty() ? "file" : utf8_lossy(component);
    // Checked before `add`, so a refused file uses no staging capacity.
    if (auto refusal = file_check_limits(limits, name, size, false)) {
      result.refused.push_back({std::move(name), size, std::string(file_refusal_code(*refusal))});
      continue;
    }
    auto staged = staging.add(path, std::move(name), size);
    // A full registry counts this path as skipped, and the loop goes on to the remaining ones.
    if (!staged) {
      ++result.skipped;
      continue;
    }
    result.items.push_back(std::move(*staged));
  }
  return result;
}

// The caller must have an object open in `writer`, because this writes keys and neither opens nor
// closes the object.
void write_pick_fields(core::json::Writer& writer, const PickResult& result) {
  writer.key("items");
  writer.begin_array();
  for (const StagedFile& item : result.items) write_json(writer, item);
  writer.end_array();
  writer.field("skipped", result.skipped);
  writer.key("refused");
  writer.begin_array();
  for (const RefusedFile& refused : result.refused) {
    writer.begin_object();
    writer.field("name", std::string_view(refused.name));
    writer.field("size", refused.size);
    writer.field("code", std::string_view(refused.code));
    writer.end_object();
  }
  writer.end_array();
}

void write_json(core::json::Writer& writer, const PickResult& result) {
  writer.begin_object();
  write_pick_fields(writer, result);
  writer.end_object();
}

}  // namespace zelto::desktop
