/*
 * Reads search highlights and facet counts from JSON, each overload pairing the keys of one record
 * with the fields they fill and returning the reader's status.
 */
#include "core/search_highlights.hpp"

#include "core/json_record.hpp"

namespace zelto::core {

json::Status read_json(json::Reader& reader, TextRange& range) {
  return json::read_record(reader, json::required("start", range.start),
                           json::required("len", range.len));
}

json::Status read_json(json::Reader& reader, FileHighlight& highlight) {
  return json::read_record(reader, json::required("attachment_id", highlight.attachment_id),
                           json::required("ranges", highlight.ranges));
}

json::Status read_json(json::Reader& reader, SearchHighlights& highlights) {
  // Both keys are defaulted where the other records require theirs, so a result that matched only
  // in its body may leave out files.
  return json::read_record(reader, json::defaulted("body", highlights.body),
                           json::defaulted("files", highlights.files));
}

json::Status read_json(json::Reader& reader, SearchFacets& facets) {
  return json::read_record(
      reader, json::required("all", facets.all), json::required("files", facets.files),
      json::required("media", facets.media), json::required("links", facets.links));
}

}  // namespace zelto::core
