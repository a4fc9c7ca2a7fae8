#pragma once
// Lengths of message texts as people count them: Unicode scalar values, not bytes.

#include <cstddef>
#include <string>
#include <string_view>

namespace zelto::chat {

// The number of scalar values; a byte that starts no well-formed UTF-8 sequence counts as one.
std::size_t text_scalar_count(std::string_view text);

// The first `count` scalar values of `text` (all of it when it is shorter).
std::string text_first_scalars(std::string_view text, std::size_t count);

}  // namespace zelto::chat
