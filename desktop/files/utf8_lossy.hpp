#pragma once
// Text from bytes that may not be UTF-8 (file names, decoded escapes): every ill-formed byte
// becomes U+FFFD, everything else is kept.

#include <string>
#include <string_view>

namespace zelto::desktop {

std::string utf8_lossy(std::string_view bytes);

}  // namespace zelto::desktop
