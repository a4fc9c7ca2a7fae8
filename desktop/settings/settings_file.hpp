#pragma once
// Whole-file reading and replacing for the shell's small settings files.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/error.hpp"

namespace zelto::desktop {

// The whole content, or none when the file is missing, unreadable or not a regular file.
std::optional<std::string> read_whole_file(const std::filesystem::path& file);

// Creates the parent folders, writes `bytes` to `temporary` (replacing an earlier one), then
// renames it over `file`, so a reader sees the old content or the new, never a part. The error
// text names the step and the file.
core::Result<void, std::string> replace_file(const std::filesystem::path& file,
                                             const std::filesystem::path& temporary,
                                             std::string_view bytes);

}  // namespace zelto::desktop
