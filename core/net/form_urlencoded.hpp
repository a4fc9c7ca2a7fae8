#pragma once
// Query pairs in the form encoding of the URL standard (application/x-www-form-urlencoded), as
// every request with a query sends them.

#include <string>
#include <utility>
#include <vector>

#include "core/net/url.hpp"

namespace zelto::core {

// Key and value pairs, in the order they go on the wire.
using QueryPairs = std::vector<std::pair<std::string, std::string>>;

// "key=value" joined by "&". A space becomes "+"; every byte but A-Z, a-z, 0-9 and "*-._" is
// percent-encoded (UTF-8 text as its bytes, upper-case hex).
std::string form_urlencode(const QueryPairs& pairs);

// Adds the pairs after any query the URL already has (joined by "&" to a non-empty one). No
// pairs leave the URL as it is, so a URL without a query gets no "?".
void url_append_query(Url& url, const QueryPairs& pairs);

}  // namespace zelto::core
