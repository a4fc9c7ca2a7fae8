#pragma once
// Contact links: zelto://u/<username>, as the desktop hands them to the program (at start, from
// a second launch, or in the deep-link notice's payload). Only the rules live here; keeping the
// username and telling the page is the commands' part.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelto::desktop {

// The username of the last valid contact link of `urls`, lower-cased: host "u" (any case), no
// port, user, password, query or fragment, one path segment of 1 to 32 bytes of a-z, 0-9, "-",
// "." and "_", optionally followed by one "/". Invalid texts are skipped.
std::optional<std::string> contact_link_username(const std::vector<std::string>& urls);

// The URLs of a "deep-link://new-url" payload: a JSON array whose every item is a text that
// parses as a URL. Anything else is dropped whole (none).
std::optional<std::vector<std::string>> deep_link_payload_urls(std::string_view payload);

}  // namespace zelto::desktop
