#pragma once
// Stickers are sent as files named "sticker." + the sticker's id + "." + its format; such names
// say nothing a person would search for.

#include <optional>
#include <string_view>

#include "core/base/uuid.hpp"

namespace zelto::e2e {

// The sticker id of a file name "sticker.<uuid>.<png|tgs|webp|webm>" (prefix and format exactly
// so, the id in any form a UUID is written in); none for any other name.
std::optional<core::Uuid> sticker_file_name_id(std::string_view name);

}  // namespace zelto::e2e
