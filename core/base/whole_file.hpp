#pragma once
// Small files read and replaced whole: settings, the device file, the window state.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/error.hpp"

namespace zelto::core {

// The whole content, or none when the file is missing, unreadable or not a regular file.
std::optional<std::string> read_whole_file(const std::filesystem::path& file);

// Writes `bytes` to `temporary` (replacing an earlier one), flushed to the disk, then renames it
// over `file`: readers see the old content or the new, never a part, also after a crash. The
// folder must exist. A temporary left by a failed rename stays; the next write replaces it. The
// error text names the step and the file.
Result<void, std::string> replace_whole_file(const std::filesystem::path& file,
                                             const std::filesystem::path& temporary,
                                             std::string_view bytes);

}  // namespace zelto::core
