#pragma once
// Base64 with the standard alphabet and padding (RFC 4648, section 4).

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zelto::core {

std::string base64_encode(std::span<const std::uint8_t> bytes);

// Strict: only the canonical encoding is accepted. Standard alphabet, padding required (length a
// multiple of 4), no white space or line breaks, and the unused bits of the last group zero.
std::optional<std::vector<std::uint8_t>> base64_decode(std::string_view text);

}  // namespace zelto::core
