#pragma once
// UUID text: the forms a UUID is read from, and the lower-case hyphenated form (36 characters) it
// is written in. One rule for both sides of the floor: the core's Uuid and the end-to-end
// records read ids through it.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zelto::base {

using UuidBytes = std::array<std::uint8_t, 16>;

// Accepts exactly these forms, hexadecimal digits in either case, nothing around them:
//   0123abcd-0123-4567-89ab-0123456789ab      hyphenated 8-4-4-4-12
//   0123abcd0123456789ab0123456789ab          32 digits
//   {0123abcd-0123-4567-89ab-0123456789ab}    hyphenated in braces
//   urn:uuid:0123abcd-0123-4567-89ab-0123456789ab   ("urn:uuid:" in any ASCII case)
std::optional<UuidBytes> uuid_parse(std::string_view text);

// The lower-case hyphenated 8-4-4-4-12 form.
std::string uuid_text(const UuidBytes& bytes);

}  // namespace zelto::base
