#include "core/pages.hpp"

#include <string_view>
#include <utility>

namespace zelto::core {

namespace {

// An object whose keys are message ids; a key that is no UUID fails, and so does the same id
// twice (in whatever text form), since which of the two counts would be a guess.
json::Status read_highlight_map(json::Reader& reader, SearchHighlightMap& out) {
  out.clear();
  return reader.object([&](std::string_view key) -> json::Status {
    std::optional<Uuid> id = Uuid::parse(key);
    if (!id) return fail(reader.error("key is not a message id", key));
    auto [entry, inserted] = out.try_emplace(*id);
    if (!inserted) return fail(reader.error("message id occurs more than once"));
    return read_json(reader, entry->second);
  });
}

}  // namespace

json::Status read_json(json::Reader& reader, MessagePage& page) {
  return json::read_record(
      reader, json::required("items", page.items), json::required("has_more", page.has_more),
      json::optional("has_more_after", page.has_more_after),
      json::optional("from_seq", page.from_seq), json::optional("to_seq", page.to_seq));
}

json::Status read_json(json::Reader& reader, ThreadPage& page) {
  return json::read_record(
      reader, json::required("root", page.root), json::required("items", page.items),
      json::required("has_more_before", page.has_more_before),
      json::required("has_more_after", page.has_more_after),
      json::required("following", page.following),
      json::required("last_read_seq", page.last_read_seq), json::optional("draft", page.draft));
}

json::Status read_json(json::Reader& reader, MessageSearchResults& results) {
  return json::read_record(reader, json::required("items", results.items),
                           json::required("estimated_total", results.estimated_total),
                           json::optional("next_offset", results.next_offset),
                           json::defaulted("highlights", results.highlights, read_highlight_map),
                           json::optional("facets", results.facets));
}

}  // namespace zelto::core
