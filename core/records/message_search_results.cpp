#include "core/records/message_search_results.hpp"

#include <string_view>
#include <utility>

#include "core/json/json_field_table.hpp"
#include "core/json/json_record.hpp"

namespace zelto::core {

json::Status read_json(json::Reader& reader, SearchHighlightMap& highlights) {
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

namespace {

template <class R>  // MessageSearchResults, or const MessageSearchResults for writing
auto search_results_fields(R& r) {
  return json::fields(
      json::required("items", r.items), json::required("estimated_total", r.estimated_total),
      json::optional("next_offset", r.next_offset), json::defaulted("highlights", r.highlights),
      json::optional("facets", r.facets));
}

}  // namespace

json::Status read_json(json::Reader& reader, MessageSearchResults& results) {
  MessageSearchResults r;
  json::Status status = json::read_struct(reader, "MessageSearchResults", search_results_fields(r));
  if (status) results = std::move(r);
  return status;
}

void write_json(json::Writer& writer, const MessageSearchResults& results) {
  json::write_fields(writer, search_results_fields(results));
}

}  // namespace zelto::core
