/*
 * Reads the two message pages straight into the caller's object, with no local copy here, so the
 * returned status has to be checked before the page is used.
 */
#include "core/records/pages.hpp"

#include <string_view>
#include <utility>

namespace zelto::core {

// The optional fields keep a missing value apart from false or 0.
json::Status read_json(json::Reader& reader, MessagePage& page) {
  return json::read_record(
      reader, json::required("items", page.items), json::required("has_more", page.has_more),
      json::optional("has_more_after", page.has_more_after),
      json::optional("from_seq", page.from_seq), json::optional("to_seq", page.to_seq));
}

// Only draft may be missing.
json::Status read_json(json::Reader& reader, ThreadPage& page) {
  return json::read_record(
      reader, json::required("root", page.root), json::required("items", page.items),
      json::required("has_more_before", page.has_more_before),
      json::required("has_more_after", page.has_more_after),
      json::required("following", page.following),
      json::required("last_read_seq", page.last_read_seq), json::optional("draft", page.draft));
}

}  // namespace zelto::core
