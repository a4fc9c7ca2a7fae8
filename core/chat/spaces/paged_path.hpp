#pragma once
// The path of one page of a server list: the search and the cursor only ever go into the
// form-encoded query, so neither can change the path.

#include <optional>
#include <string>
#include <string_view>

#include "core/net/config.hpp"

namespace zelto::chat {

inline std::string paged_path(std::string path, std::string_view search,
                              const std::optional<std::string>& cursor) {
  const core::QueryPairs query = core::api_page_query(search, cursor);
  if (!query.empty()) path += "?" + core::form_urlencode(query);
  return path;
}

}  // namespace zelto::chat
