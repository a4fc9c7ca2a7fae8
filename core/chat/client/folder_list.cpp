#include "core/chat/client/folder_list.hpp"

namespace zelto::chat {

void write_json(core::json::Writer& writer, const Folder& f) {
  writer.begin_object();
  writer.field("id", f.id);
  writer.field("position", f.position);
  writer.field("pinned_chat_ids", f.pinned_chat_ids);
  writer.field("name", f.name);
  writer.field("icon", f.icon);
  writer.field("include_types", f.include_types);
  writer.field("include_spaces", f.include_spaces);
  writer.field("include_chat_ids", f.include_chat_ids);
  writer.field("exclude_chat_ids", f.exclude_chat_ids);
  writer.field("exclude_muted", f.exclude_muted);
  writer.field("exclude_read", f.exclude_read);
  writer.field("exclude_archived", f.exclude_archived);
  writer.end_object();
}

void write_json(core::json::Writer& writer, const FolderList& list) {
  writer.begin_object();
  writer.field("version", list.version);
  writer.field("folders", list.folders);
  writer.end_object();
}

}  // namespace zelto::chat
