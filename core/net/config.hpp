#pragma once
// The server's base address: its check at start-up, the joining of API paths to it, and the
// pieces that typed requests put into a URL (path segments, the query of paged lists).

#include <optional>
#include <string>
#include <string_view>

#include "core/base/error.hpp"
#include "core/net/form_urlencoded.hpp"
#include "core/net/url.hpp"

namespace zelto::core {

// Checks a server address and returns it as the base of every request: an absolute https URL
// without credentials, query or fragment, whose path ends in "/". Unicode white space at both
// ends is ignored. Failures are `BadConfig`, the first failing rule deciding:
//   "server address is not a valid URL"
//   "server address must use https"
//   "server address must not carry credentials, a query or a fragment"
CoreResult<Url> config_check_server_url(std::string_view address);

// Joins an API path such as "v1/me" (leading "/" ignored, a "?" starts the query) to a base
// from `config_check_server_url`, keeping the base's path prefix. The paths are the program's
// own, so a path that does not join is a fault of the program: it aborts.
Url config_api_url(const Url& base_url, std::string_view path);

// The query of a cursor-paged list: ("q", search) when the search text is not blank (the
// text is sent as given, untrimmed), then ("cursor", cursor) when there is one.
QueryPairs api_page_query(std::string_view search, const std::optional<std::string>& cursor);

// Text from a person (a name, an invite code) as one path segment: every byte but A-Z, a-z,
// 0-9 and "-._~" is percent-encoded, so "/", "?" and "#" cannot leave the segment. None for
// "", "." and "..": joined into a path they would not stay a segment of their own (the URL
// rules remove "." and ".." segments, even percent-encoded ones, and an empty one changes the
// endpoint), so the caller must refuse them.
std::optional<std::string> api_path_segment(std::string_view text);

}  // namespace zelto::core
