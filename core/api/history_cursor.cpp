/*
 * Builds the paging query as a limit followed by at most one anchor pair, so limit 50 with
 * before(120) gives limit=50 and before_seq=120.
 */
#include "core/api/history_cursor.hpp"

#include <string>

namespace zelto::core {

QueryPairs api_history_query(std::uint32_t limit, const HistoryCursor& cursor) {
  QueryPairs pairs;
  pairs.emplace_back("limit", std::to_string(limit));
  // There is no default case, so a compiler that checks enum switches can point out an anchor
  // added later.
  switch (cursor.anchor) {
    case HistoryCursor::Anchor::none:
      break;
    case HistoryCursor::Anchor::before:
      pairs.emplace_back("before_seq", std::to_string(cursor.seq));
      break;
    case HistoryCursor::Anchor::after:
      pairs.emplace_back("after_seq", std::to_string(cursor.seq));
      break;
    case HistoryCursor::Anchor::around:
      pairs.emplace_back("around_seq", std::to_string(cursor.seq));
      break;
  }
  return pairs;
}

}  // namespace zelto::core
