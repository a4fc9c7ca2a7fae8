#pragma once
// Where a page of a chat's history or of a thread is anchored, and the query that asks for it.

#include <cstdint>

#include "core/net/form_urlencoded.hpp"

namespace zelto::core {

struct HistoryCursor {
  enum class Anchor : std::uint8_t {
    none,    // the newest messages
    before,  // older than `seq`
    after,   // newer than `seq`
    around,  // a page placed around `seq`
  };

  Anchor anchor = Anchor::none;
  std::int64_t seq = 0;  // unused for none

  static HistoryCursor newest() { return {}; }
  static HistoryCursor before(std::int64_t seq) { return {Anchor::before, seq}; }
  static HistoryCursor after(std::int64_t seq) { return {Anchor::after, seq}; }
  static HistoryCursor around(std::int64_t seq) { return {Anchor::around, seq}; }

  friend bool operator==(const HistoryCursor&, const HistoryCursor&) = default;
};

// ("limit", limit) first, then the cursor's pair ("before_seq", "after_seq" or "around_seq")
// when it has one. The limit is sent as given, neither checked nor clamped.
QueryPairs api_history_query(std::uint32_t limit, const HistoryCursor& cursor);

}  // namespace zelto::core
