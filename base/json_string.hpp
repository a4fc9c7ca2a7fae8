#pragma once
// A JSON string literal (RFC 8259) of a text: quoted, with the quote, the backslash and the
// control characters escaped. The result is always valid JSON: ill-formed UTF-8 becomes U+FFFD.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/wiping_allocator.hpp"

namespace zelto::base {

// Appends to `out` without a buffer of its own, so a caller that reserved room for a secret's
// text keeps every byte of it in memory it wipes.
void append_json_string(std::string& out, std::string_view text);
// The same into a growing buffer that wipes every allocation it gives up.
void append_json_string(WipingVector<std::uint8_t>& out, std::string_view text);
std::string json_string(std::string_view text);
// The texts as a compact JSON array of strings.
std::string json_string_array(const std::vector<std::string>& texts);

}  // namespace zelto::base
