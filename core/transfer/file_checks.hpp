#pragma once
// The checks of a file against the upload limits, and what its name says of it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/records/upload_limits.hpp"

namespace zelto::core {

enum class FileRefusal : std::uint8_t { empty, too_large, type_blocked };

// "file.empty", "file.too_large" or "file.type_blocked".
std::string_view file_refusal_code(FileRefusal refusal);

// The lower-cased extension of the name's last path component ("/" or "\"), trailing dots and
// spaces ignored; none for ".profile", "name." or "README".
std::optional<std::string> file_ext_of_name(std::string_view name);

bool file_ext_in_list(const std::vector<std::string>& list, std::string_view name);

// Size 0 first, then the size cap of its kind, then (files only) the blocked extensions.
std::optional<FileRefusal> file_check_limits(const UploadLimits& limits, std::string_view name,
                                             std::uint64_t size, bool voice);

// By extension: m4a and m4b are audio/mp4, tgs is application/x-tgsticker, others come from the
// system's MIME table; application/octet-stream when nothing is known.
std::string files_content_type_for_name(std::string_view name);

}  // namespace zelto::core
