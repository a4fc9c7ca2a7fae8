#pragma once
// Which content types the page may show inline, and how large such a file may be.

#include <cstdint>
#include <optional>
#include <string_view>

namespace zelto::chat {

// The size cap of an inline type; none when the type is not shown inline. Parameters after ";"
// are dropped and letter case does not matter.
std::optional<std::uint64_t> files_inline_type(std::string_view content_type);

}  // namespace zelto::chat
