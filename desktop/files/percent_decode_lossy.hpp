#pragma once
// Percent-decoding of names and URL paths that never fails: escapes that do not read are kept
// as they stand, and bytes that are not UTF-8 become U+FFFD.

#include <string>
#include <string_view>

namespace zelto::desktop {

std::string percent_decode_lossy(std::string_view text);

}  // namespace zelto::desktop
