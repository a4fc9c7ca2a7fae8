#pragma once
// A downloaded file's SHA-256 beside the one its record states, as text.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace zelto::chat {

// 64 lower-case hexadecimal digits.
std::string sha256_hex(const std::array<std::uint8_t, 32>& digest);
// Whether the digest equals the record's text, ignoring ASCII letter case.
bool sha256_hex_matches(std::string_view digest_hex, std::string_view expected);

}  // namespace zelto::chat
