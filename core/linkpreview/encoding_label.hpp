#pragma once
// The encoding labels of the web (the WHATWG Encoding Standard's table).

#include <optional>
#include <string_view>

namespace zelto::linkpreview {

// The standard's name of the encoding a label stands for ("latin1" -> "windows-1252"), after
// trimming ASCII white space and ignoring ASCII case; none for an unknown label.
std::optional<std::string_view> encoding_for_label(std::string_view label);

}  // namespace zelto::linkpreview
