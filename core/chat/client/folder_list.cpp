/*
 * Turns folders and the folder list into JSON and back. Each record has one field table that both
 * the reading and the writing function use, so a key cannot be read under one name and written
 * under another. The tables refer to the members of the record passed in, so a read fills that
 * record in place.
 */
#include "core/chat/client/folder_list.hpp"

#include "core/json/json_field_table.hpp"

namespace zelto::chat {

namespace json = core::json;

namespace {

// `F` is deduced as `const Folder` on writing, so one table serves both directions. A member added
// to the struct must be listed here too, or it is neither read nor written while equality still
// compares it.
template <class F>  // Folder, or const Folder for writing
auto folder_fields(F& f) {
  return json::fields(json::required("id", f.id), json::required("position", f.position),
                      json::required("pinned_chat_ids", f.pinned_chat_ids),
                      json::required("name", f.name), json::required("icon", f.icon),
                      json::required("include_types", f.include_types),
                      json::required("include_spaces", f.include_spaces),
                      json::required("include_chat_ids", f.include_chat_ids),
                      json::required("exclude_chat_ids", f.exclude_chat_ids),
                      json::required("exclude_muted", f.exclude_muted),
                      json::required("exclude_read", f.exclude_read),
                      json::required("exclude_archived", f.exclude_archived));
}

template <class L>  // FolderList, or const FolderList for writing
auto folder_list_fields(L& list) {
  return json::fields(json::required("version", list.version),
                      json::required("folders", list.folders));
}

}  // namespace

json::Status read_json(json::Reader& reader, Folder& folder) {
  return json::read_record(reader, folder_fields(folder));
}

json::Status read_json(json::Reader& reader, FolderList& list) {
  return json::read_record(reader, folder_list_fields(list));
}

void write_json(json::Writer& writer, const Folder& folder) {
  json::write_fields(writer, folder_fields(folder));
}

void write_json(json::Writer& writer, const FolderList& list) {
  json::write_fields(writer, folder_list_fields(list));
}

}  // namespace zelto::chat
