#include "core/chat/folders/folder_input.hpp"

#include "core/json/json_record.hpp"

namespace zelto::chat {

namespace json = core::json;

json::Status read_json(json::Reader& reader, FolderInput& input) {
  return json::read_record(reader, json::required("name", input.name),
                           json::required("icon", input.icon),
                           json::required("include_types", input.include_types),
                           json::required("include_spaces", input.include_spaces),
                           json::required("include_chat_ids", input.include_chat_ids),
                           json::required("exclude_chat_ids", input.exclude_chat_ids),
                           json::required("exclude_muted", input.exclude_muted),
                           json::required("exclude_read", input.exclude_read),
                           json::required("exclude_archived", input.exclude_archived));
}

void write_json(json::Writer& writer, const FolderInput& input) {
  writer.begin_object();
  writer.field("name", input.name);
  writer.field("icon", input.icon);
  writer.field("include_types", input.include_types);
  writer.field("include_spaces", input.include_spaces);
  writer.field("include_chat_ids", input.include_chat_ids);
  writer.field("exclude_chat_ids", input.exclude_chat_ids);
  writer.field("exclude_muted", input.exclude_muted);
  writer.field("exclude_read", input.exclude_read);
  writer.field("exclude_archived", input.exclude_archived);
  writer.end_object();
}

}  // namespace zelto::chat
