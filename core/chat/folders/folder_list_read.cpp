/*
 * Decodes the versioned folder list, naming for each record the keys and the members they fill.
 */
#include "core/chat/folders/folder_list_read.hpp"

#include "core/json/json_record.hpp"

namespace zelto::chat {

namespace json = core::json;

// Three keys belong to the stored folder alone: `id`, `position` and `pinned_chat_ids`. The other
// nine are the definition that FolderInput also carries, so a change to the definition's keys has
// to be made in both places.
json::Status read_json(json::Reader& reader, Folder& folder) {
  return json::read_record(reader, json::required("id", folder.id),
                           json::required("position", folder.position),
                           json::required("pinned_chat_ids", folder.pinned_chat_ids),
                           json::required("name", folder.name), json::required("icon", folder.icon),
                           json::required("include_types", folder.include_types),
                           json::required("include_spaces", folder.include_spaces),
                           json::required("include_chat_ids", folder.include_chat_ids),
                           json::required("exclude_chat_ids", folder.exclude_chat_ids),
                           json::required("exclude_muted", folder.exclude_muted),
                           json::required("exclude_read", folder.exclude_read),
                           json::required("exclude_archived", folder.exclude_archived));
}

// The elements of `folders` are Folder records, so a folder that lacks one of its keys makes the
// whole list fail, not just that entry.
json::Status read_json(json::Reader& reader, FolderList& list) {
  return json::read_record(reader, json::required("version", list.version),
                           json::required("folders", list.folders));
}

}  // namespace zelto::chat
