#pragma once
// One page of the results of a message search: the server's answer, or that answer merged with
// the matches of the local search, written to the page in one form.

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "core/base/uuid.hpp"
#include "core/json/json_reader.hpp"
#include "core/json/json_writer.hpp"
#include "core/records/message.hpp"
#include "core/records/search_highlights.hpp"

namespace zelto::core {

// Keyed by message id.
using SearchHighlightMap = std::map<Uuid, SearchHighlights>;

struct MessageSearchResults {
  std::vector<Message> items;
  std::uint32_t estimated_total = 0;
  std::optional<std::uint32_t> next_offset;  // none: no more results
  SearchHighlightMap highlights;
  std::optional<SearchFacets> facets;

  friend bool operator==(const MessageSearchResults&, const MessageSearchResults&) = default;
};

// The highlights are an object whose keys are message ids in any UUID text form; a key that is
// no UUID fails, and of one id given twice the later value counts.
json::Status read_json(json::Reader& reader, SearchHighlightMap& highlights);
json::Status read_json(json::Reader& reader, MessageSearchResults& results);

// Every key in declaration order; highlights keyed by the 36-character id text, facets null when
// none.
void write_json(json::Writer& writer, const MessageSearchResults& results);

}  // namespace zelto::core
