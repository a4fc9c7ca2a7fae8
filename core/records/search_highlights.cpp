#include "core/records/search_highlights.hpp"

#include <utility>

#include "core/json/json_record.hpp"

namespace zelto::core {

json::Status read_json(json::Reader& reader, TextRange& range) {
  TextRange t;
  json::Status status = json::read_struct(reader, "TextRange", json::required("start", t.start),
                                          json::required("len", t.len));
  if (status) range = t;
  return status;
}

json::Status read_json(json::Reader& reader, FileHighlight& highlight) {
  FileHighlight f;
  json::Status status =
      json::read_struct(reader, "FileHighlight", json::required("attachment_id", f.attachment_id),
                        json::required("ranges", f.ranges));
  if (status) highlight = std::move(f);
  return status;
}

json::Status read_json(json::Reader& reader, SearchHighlights& highlights) {
  SearchHighlights h;
  json::Status status =
      json::read_struct(reader, "SearchHighlights", json::defaulted("body", h.body),
                        json::defaulted("files", h.files));
  if (status) highlights = std::move(h);
  return status;
}

json::Status read_json(json::Reader& reader, SearchFacets& facets) {
  SearchFacets f;
  json::Status status = json::read_struct(
      reader, "SearchFacets", json::required("all", f.all), json::required("files", f.files),
      json::required("media", f.media), json::required("links", f.links));
  if (status) facets = f;
  return status;
}

void write_json(json::Writer& writer, const TextRange& range) {
  writer.begin_object();
  writer.field("start", range.start);
  writer.field("len", range.len);
  writer.end_object();
}

void write_json(json::Writer& writer, const FileHighlight& highlight) {
  writer.begin_object();
  writer.field("attachment_id", highlight.attachment_id);
  text_ranges_write(writer, "ranges", highlight.ranges);
  writer.end_object();
}

void write_json(json::Writer& writer, const SearchHighlights& highlights) {
  writer.begin_object();
  text_ranges_write(writer, "body", highlights.body);
  writer.field("files", highlights.files);
  writer.end_object();
}

void write_json(json::Writer& writer, const SearchFacets& facets) {
  writer.begin_object();
  writer.field("all", facets.all);
  writer.field("files", facets.files);
  writer.field("media", facets.media);
  writer.field("links", facets.links);
  writer.end_object();
}

void text_ranges_write(json::Writer& writer, std::string_view key,
                       std::span<const TextRange> ranges) {
  writer.key(key);
  writer.begin_array();
  for (const TextRange& range : ranges) write_json(writer, range);
  writer.end_array();
}

void search_facets_write(json::Writer& writer, const std::optional<SearchFacets>& facets) {
  writer.field("facets", facets);
}

}  // namespace zelto::core
