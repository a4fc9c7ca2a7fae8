#pragma once
// Staging of local files the person picked or dropped: each path is checked against the upload
// limits by its metadata alone (never read) and staged by path, or refused, or passed over.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/records/upload_limits.hpp"
#include "desktop/files/staging.hpp"

namespace zelto::desktop {

struct RefusedFile {
  std::string name;
  std::uint64_t size = 0;
  std::string code;  // "file.empty", "file.too_large" or "file.type_blocked"
};

struct PickResult {
  std::vector<StagedFile> items;  // in the order of the paths
  std::uint64_t skipped = 0;      // unreadable, not a regular file, or no room to stage
  std::vector<RefusedFile> refused;
};

// Blocks on the metadata reads: run it on the blocking pool.
PickResult stage_paths(Staging& staging, const core::UploadLimits& limits,
                       const std::vector<std::filesystem::path>& paths);

// The three keys items, skipped, refused, without the braces, so that a drop event can add
// its own keys around them.
void write_pick_fields(core::json::Writer& writer, const PickResult& result);
// {items, skipped, refused}.
void write_json(core::json::Writer& writer, const PickResult& result);

}  // namespace zelto::desktop
