#include "core/records/message_search_results.hpp"

#include <string_view>
#include <utility>

#include "core/json/json_record.hpp"

namespace zelto::core {

json::Status search_highlights_read(json::Reader& reader, SearchHighlightMap& highlights) {
  SearchHighlightMap map;
  json::Status status = reader.object([&](std::string_view key) -> json::Status {
    std::optional<Uuid> id = Uuid::parse(key);
    if (!id) return fail(reader.error("key is not a message id", key));
    SearchHighlights value;
    if (json::Status read = read_json(reader, value); !read) return read;
    map.insert_or_assign(*id, std::move(value));
    return {};
  });
  if (status) highlights = std::move(map);
  return status;
}

json::Status read_json(json::Reader& reader, MessageSearchResults& results) {
  MessageSearchResults r;
  json::Status status =
      json::read_struct(reader, "MessageSearchResults", json::required("items", r.items),
                        json::required("estimated_total", r.estimated_total),
                        json::optional("next_offset", r.next_offset),
                        json::defaulted("highlights", r.highlights, search_highlights_read),
                        json::optional("facets", r.facets));
  if (status) results = std::move(r);
  return status;
}

void write_json(json::Writer& writer, const MessageSearchResults& results) {
  writer.begin_object();
  writer.field("items", results.items);
  writer.field("estimated_total", results.estimated_total);
  writer.field("next_offset", results.next_offset);
  writer.key("highlights");
  writer.begin_object();
  for (const auto& [id, highlights] : results.highlights) writer.field(id.to_string(), highlights);
  writer.end_object();
  search_facets_write(writer, results.facets);
  writer.end_object();
}

}  // namespace zelto::core
