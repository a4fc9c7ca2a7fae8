#pragma once
// Base64 with the standard alphabet and padding (RFC 4648, section 4).

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/wiping_allocator.hpp"

namespace zelto::base {

std::string base64_encode(std::span<const std::uint8_t> bytes);
// Appends the text to `out`, so the base64 of a message body or a key stays in memory that is
// wiped.
void base64_append(WipingString& out, std::span<const std::uint8_t> bytes);

// Strict: only the canonical encoding is accepted. Standard alphabet, padding required (length a
// multiple of 4), no white space or line breaks, and the unused bits of the last group zero.
std::optional<std::vector<std::uint8_t>> base64_decode(std::string_view text);
// The same rules, decoded into memory that is wiped.
std::optional<WipingVector<std::uint8_t>> base64_decode_secret(std::string_view text);

}  // namespace zelto::base
