#pragma once
// Finding the link of a message text that a preview is made for.

#include <optional>
#include <string>
#include <string_view>

namespace zelto::linkpreview {

// The first link of a UTF-8 text, in the normal form of linkpreview_link_normalize, or none.
// A link starts at "https://", "http://" or "www." (any letter case) not glued to a preceding
// letter or digit, runs to white space, a quotation mark, an angle bracket, a grave accent or a
// bidirectional control, and loses the punctuation that ends a sentence around it; "www." links
// are taken as https. Candidates that do not normalise are skipped.
std::optional<std::string> linkpreview_first_link(std::string_view text);

}  // namespace zelto::linkpreview
