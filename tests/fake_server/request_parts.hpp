#pragma once
// Splitting a request target the way a server reads it: raw path, decoded path, query pairs.

#include <string>
#include <string_view>

#include "tests/fake_server/fake_server.hpp"

namespace zelto::fake {

// Invalid escapes are kept as they stand.
std::string percent_decode(std::string_view text, bool plus_is_space);

// application/x-www-form-urlencoded: '&'-separated, empty items skipped, "a" alone is ("a","").
FakeQueryPairs parse_query(std::string_view query);

// Fills path, decoded_path, query, has_query and query_pairs from `request.target`.
void split_target(CapturedRequest& request);

std::string lower_case(std::string_view text);

}  // namespace zelto::fake
