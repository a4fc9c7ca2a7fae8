#pragma once
// Merges the local history's matches into the server's page of message search results: a match
// the server returned already is not repeated, each added message is highlighted where the
// query's words occur in its text (positions in UTF-16 code units, as the page counts them), the
// totals count the added ones, and a newest-first query orders the whole page by time.

#include <vector>

#include "core/api/search_query.hpp"
#include "core/records/message.hpp"
#include "core/records/message_search_results.hpp"

namespace zelto::chat {

// Local matches join only the first page (`offset` 0). Cannot fail.
void search_results_build(core::MessageSearchResults& results, std::vector<core::Message> local,
                          const core::SearchQuery& query);

// Where the words of `q` occur in `body`, ignoring case, sorted by start. Words are the pieces of
// `q` between Unicode white space that do not begin with "-" and hold a letter or digit. None
// when lower-casing the body changes its number of characters.
std::vector<core::TextRange> search_body_ranges(std::string_view body, std::string_view q);

}  // namespace zelto::chat
