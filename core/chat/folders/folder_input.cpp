/*
 * Maps a folder definition to and from JSON through one shared table of keys, so that reading and
 * writing cannot drift apart in names or order.
 */
#include "core/chat/folders/folder_input.hpp"

#include "core/json/json_field_table.hpp"
#include "core/json/json_record.hpp"

namespace zelto::chat {

namespace json = core::json;

namespace {

// R is deduced with its constness: the reader gets a table over writable members, the writer one
// over const members. A key added here takes effect in both directions, but the reader of `Folder`
// keeps its own list of the same keys and has to be extended separately.
template <class R>  // FolderInput, or const FolderInput for writing
auto folder_input_fields(R& f) {
  return json::fields(json::required("name", f.name), json::required("icon", f.icon),
                      json::required("include_types", f.include_types),
                      json::required("include_spaces", f.include_spaces),
                      json::required("include_chat_ids", f.include_chat_ids),
                      json::required("exclude_chat_ids", f.exclude_chat_ids),
                      json::required("exclude_muted", f.exclude_muted),
                      json::required("exclude_read", f.exclude_read),
                      json::required("exclude_archived", f.exclude_archived));
}

}  // namespace

json::Status read_json(json::Reader& reader, FolderInput& input) {
  return json::read_record(reader, folder_input_fields(input));
}

void write_json(json::Writer& writer, const FolderInput& input) {
  json::write_fields(writer, folder_input_fields(input));
}

}  // namespace zelto::chat
