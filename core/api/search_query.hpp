#pragma once
// A server-side message search as the page asks for it, and the query that sends it.

#include <cstdint>
#include <optional>
#include <string>

#include "core/base/uuid.hpp"
#include "core/net/form_urlencoded.hpp"
#include "core/records/shared_kind.hpp"

namespace zelto::core {

struct SearchQuery {
  std::string q;  // sent even when empty
  std::optional<Uuid> conversation_id;
  std::optional<Uuid> from;
  std::optional<std::string> after;   // RFC 3339 text, passed on as given
  std::optional<std::string> before;  // RFC 3339 text, passed on as given
  std::optional<SharedKind> kind;     // never voice
  std::uint32_t limit = 0;            // 0: the server's default; above 50 is sent as 50
  bool newest = false;                // newest first instead of best match first
  std::uint32_t offset = 0;
  bool facets = false;  // also ask for the counts by kind

  friend bool operator==(const SearchQuery&, const SearchQuery&) = default;
};

// The largest page the server hands out; a larger limit is sent as this.
inline constexpr std::uint32_t search_max_limit = 50;

// The pairs in this fixed order, each under its condition: q, conversation_id, from, after,
// before, kind, sort ("newest"), offset (not 0), limit (not 0, at most 50), facets ("kinds").
QueryPairs api_search_query(const SearchQuery& query);

}  // namespace zelto::core
