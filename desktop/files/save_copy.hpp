#pragma once
// Writing a received file where the person chose to save it. The bytes go to a hidden sibling
// ".<name>.qz-download", created anew (never through an entry planted there), which then takes
// the chosen name in one step: the chosen name never holds a partial file. Blocks.

#include <filesystem>

#include "core/base/error.hpp"

namespace zelto::desktop {

// "." + name + ".qz-download".
std::string save_temporary_name(const std::string& name);

// Copies the contents and permission bits of `source` (a regular file, opened without
// following a link) to `chosen`. "file.no_access" when `chosen` has no final component or the
// rename fails; "file.disk_full_or_locked" when the copy fails. A failure leaves no temporary
// file behind, unless removing it failed too.
core::Result<void, core::CoreError> save_copy(const std::filesystem::path& source,
                                              const std::filesystem::path& chosen);

}  // namespace zelto::desktop
