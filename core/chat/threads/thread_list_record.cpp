/*
 * Maps thread cards and list pages to and from JSON. Each record has one field table, used by its
 * reader and its writer alike, so the two directions can't drift apart.
 */
#include "core/chat/threads/thread_list_record.hpp"

#include "core/json/json_field_table.hpp"
#include "core/json/json_record.hpp"

namespace zelto::chat {

namespace json = core::json;

namespace {

// R is deduced as const when writing and as mutable when reading, which lets one table serve both.
// A key added here is at once demanded of every card read and present in every card written.
template <class R>  // ThreadCard, or const ThreadCard for writing
auto thread_card_fields(R& c) {
  return json::fields(json::required("root", c.root),
                      json::required("last_replies", c.last_replies),
                      json::required("unread", c.unread), json::required("following", c.following),
                      json::required("last_read_seq", c.last_read_seq));
}

// The two optional keys may be missing from a page, but a list without "items" fails to read.
template <class R>  // ThreadList, or const ThreadList for writing
auto thread_list_fields(R& l) {
  return json::fields(json::required("items", l.items),
                      json::optional("next_cursor", l.next_cursor),
                      json::optional("unread_threads", l.unread_threads));
}

}  // namespace

json::Status read_json(json::Reader& reader, ThreadCard& card) {
  return json::read_record(reader, thread_card_fields(card));
}

json::Status read_json(json::Reader& reader, ThreadList& list) {
  return json::read_record(reader, thread_list_fields(list));
}

void write_json(json::Writer& writer, const ThreadCard& card) {
  json::write_fields(writer, thread_card_fields(card));
}

void write_json(json::Writer& writer, const ThreadList& list) {
  json::write_fields(writer, thread_list_fields(list));
}

}  // namespace zelto::chat
