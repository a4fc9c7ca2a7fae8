#pragma once
// Where the page lives: the custom scheme that serves the embedded bundle and the origin the
// web view gives it. The bridge answers, and navigation stays on, this origin only.

#include <string>
#include <string_view>

namespace zelto::desktop {

inline constexpr std::string_view page_scheme = "qz";
// WebKit gives a custom-scheme URL with a host the origin "scheme://host".
inline constexpr std::string_view page_origin = "qz://localhost";
inline constexpr std::string_view page_entry_path = "/index.html";

// The address a window loads: the entry page plus an optional query ("view=call").
inline std::string page_url(std::string_view query = {}) {
  std::string url{page_origin};
  url += page_entry_path;
  if (!query.empty()) {
    url += '?';
    url += query;
  }
  return url;
}

}  // namespace zelto::desktop
