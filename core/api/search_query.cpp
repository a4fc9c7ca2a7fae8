/*
 * Turns a search into query pairs, leaving out each filter that is unset; only q is sent
 * unconditionally.
 */
#include "core/api/search_query.hpp"

#include <algorithm>
#include <string_view>

namespace zelto::core {
QueryPairs api_search_query(const SearchQuery& query) {
  QueryPairs pairs;
  pairs.emplace_back("q", query.q);
  if (query.conversation_id) {
    pairs.emplace_back("conversation_id", query.conversation_id->to_string());
  }
  if (query.from) pairs.emplace_back("from", query.from->to_string());
  if (query.after) pairs.emplace_back("after", *query.after);
  if (query.before) pairs.emplace_back("before", *query.before);
  if (query.kind) pairs.emplace_back("kind", std::string(shared_kind_name(*query.kind)));
  if (query.newest) pairs.emplace_back("sort", "newest");
  if (query.offset != 0) pairs.emplace_back("offset", std::to_string(query.offset));
  // Zero is tested before the cap because it means no choice was made: 0 sends no pair, 20 sends
  // 20 and 80 sends 50.
  if (query.limit != 0) {
    pairs.emplace_back("limit", std::to_string(std::min(query.limit, search_max_limit)));
  }
  if (query.facets) pairs.emplace_back("facets", "kinds");
  return pairs;
}

}  // namespace zelto::core
