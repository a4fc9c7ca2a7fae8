/*
 * Reads and writes search highlights and match counts, with one field list per type serving both
 * directions. Each reader fills a local record from its list and assigns it to the caller's only
 * when the status is good, so a failed read leaves the old value in place. The writers run the
 * same lists over const records.
 */
#include "core/records/search_highlights.hpp"

#include <utility>

#include "core/json/json_field_table.hpp"
#include "core/json/json_record.hpp"

namespace zelto::core {

namespace {

// Declaration order: the array form reads by it and the writer writes in it.
template <class R>  // TextRange, or const TextRange for writing
auto text_range_fields(R& t) {
  // In the array form [6, 5] gives start 6 and len 5, which covers units 6 to 10.
  return json::fields(json::required("start", t.start), json::required("len", t.len));
}

template <class R>  // SearchFacets, or const SearchFacets for writing
auto search_facets_fields(R& f) {
  // Four numbers of one type: swapping two entries would still read the array form, but into the
  // wrong counts. [9, 4, 3, 2] gives all 9, files 4, media 3 and links 2.
  return json::fields(json::required("all", f.all), json::required("files", f.files),
                      json::required("media", f.media), json::required("links", f.links));
}

template <class R>  // FileHighlight, or const FileHighlight for writing
auto file_highlight_fields(R& f) {
  return json::fields(json::required("attachment_id", f.attachment_id),
                      json::required("ranges", f.ranges));
}

// Both lists always written.
template <class R>  // SearchHighlights, or const SearchHighlights for writing
auto search_highlights_fields(R& h) {
  // Unlike the ranges of a file, a list missing here does not fail the read and stays empty.
  return json::fields(json::defaulted("body", h.body), json::defaulted("files", h.files));
}

}  // namespace

json::Status read_json(json::Reader& reader, TextRange& range) {
  TextRange t;
  json::Status status = json::read_struct(reader, "TextRange", text_range_fields(t));
  // Two plain integers, so a copy costs no more than a move.
  if (status) range = t;
  return status;
}

json::Status read_json(json::Reader& reader, FileHighlight& highlight) {
  FileHighlight f;
  json::Status status = json::read_struct(reader, "FileHighlight", file_highlight_fields(f));
  if (status) highlight = std::move(f);
  return status;
}

json::Status read_json(json::Reader& reader, SearchHighlights& highlights) {
  // Starts with empty lists, so no match from an earlier read is left among the new ones.
  SearchHighlights h;
  json::Status status = json::read_struct(reader, "SearchHighlights", search_highlights_fields(h));
  if (status) highlights = std::move(h);
  return status;
}

json::Status read_json(json::Reader& reader, SearchFacets& facets) {
  SearchFacets f;
  json::Status status = json::read_struct(reader, "SearchFacets", search_facets_fields(f));
  if (status) facets = f;
  return status;
}

void write_json(json::Writer& writer, const TextRange& range) {
  json::write_fields(writer, text_range_fields(range));
}

void write_json(json::Writer& writer, const FileHighlight& highlight) {
  json::write_fields(writer, file_highlight_fields(highlight));
}

void write_json(json::Writer& writer, const SearchHighlights& highlights) {
  json::write_fields(writer, search_highlights_fields(highlights));
}

void write_json(json::Writer& writer, const SearchFacets& facets) {
  json::write_fields(writer, search_facets_fields(facets));
}

}  // namespace zelto::core
