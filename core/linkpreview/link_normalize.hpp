#pragma once
// The one normal form of a link that previews are found, fetched and compared by.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zelto::linkpreview {

// Links longer than this, before or after normal form, are not links for a preview.
inline constexpr std::size_t link_max_bytes = 2048;

// `candidate` parsed as an absolute http or https URL with a non-empty host and no user name or
// password, serialised without its fragment; none for anything else.
std::optional<std::string> linkpreview_link_normalize(std::string_view candidate);

}  // namespace zelto::linkpreview
