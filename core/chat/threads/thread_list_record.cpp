#include "core/chat/threads/thread_list_record.hpp"

#include "core/json/json_record.hpp"

namespace zelto::chat {

namespace json = core::json;

json::Status read_json(json::Reader& reader, ThreadCard& card) {
  return json::read_record(
      reader, json::required("root", card.root), json::required("last_replies", card.last_replies),
      json::required("unread", card.unread), json::required("following", card.following),
      json::required("last_read_seq", card.last_read_seq));
}

json::Status read_json(json::Reader& reader, ThreadList& list) {
  return json::read_record(reader, json::required("items", list.items),
                           json::optional("next_cursor", list.next_cursor),
                           json::optional("unread_threads", list.unread_threads));
}

void write_json(json::Writer& writer, const ThreadCard& card) {
  writer.begin_object();
  writer.field("root", card.root);
  writer.field("last_replies", card.last_replies);
  writer.field("unread", card.unread);
  writer.field("following", card.following);
  writer.field("last_read_seq", card.last_read_seq);
  writer.end_object();
}

void write_json(json::Writer& writer, const ThreadList& list) {
  writer.begin_object();
  writer.field("items", list.items);
  writer.field("next_cursor", list.next_cursor);
  writer.field("unread_threads", list.unread_threads);
  writer.end_object();
}

}  // namespace zelto::chat
