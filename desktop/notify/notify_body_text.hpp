#pragma once
// A message's text as a notification previews it: code fences opened up, white space folded,
// at most 120 characters.

#include <string>
#include <string_view>

namespace zelto::desktop {

inline constexpr std::size_t notify_preview_max = 120;

std::string notify_body_text(std::string_view text);

}  // namespace zelto::desktop
