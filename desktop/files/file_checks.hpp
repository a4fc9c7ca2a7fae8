#pragma once
// The checks every file meets before it is staged, uploaded or sent: its extension, whether
// that extension is blocked, and its size against the upload limits.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/records/upload_limits.hpp"

namespace zelto::desktop {

enum class FileRefusal { empty, too_large, type_blocked };

// "file.empty", "file.too_large", "file.type_blocked".
std::string_view file_refusal_code(FileRefusal refusal);

// The lower-cased text after the last dot of the name's final component, trailing dots and
// spaces ignored; none for a dot-file, a trailing dot or no dot at all.
std::optional<std::string> file_ext_of_name(std::string_view name);

bool file_ext_in_list(std::span<const std::string> list, std::string_view name);

// Empty first; a voice note only by its own size cap, a file by size and then extension.
std::optional<FileRefusal> file_check_limits(const core::UploadLimits& limits,
                                             std::string_view name, std::uint64_t size, bool voice);

}  // namespace zelto::desktop
