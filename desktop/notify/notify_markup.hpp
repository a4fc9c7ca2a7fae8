#pragma once
// A body for a notification service that reads markup: message text is the sender's, so
// "&", "<" and ">" are escaped and no tag of theirs takes effect.

#include <string>
#include <string_view>

namespace zelto::desktop {

std::string notify_escape_markup(std::string_view text);

}  // namespace zelto::desktop
