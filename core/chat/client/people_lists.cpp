#include "core/chat/client/people_lists.hpp"

namespace zelto::chat {

void write_json(core::json::Writer& writer, ContactSource source) {
  writer.value(source == ContactSource::chat ? "chat" : "added");
}

void write_json(core::json::Writer& writer, const Contact& contact) {
  writer.begin_object();
  writer.field("user", contact.user);
  writer.field("source", contact.source);
  writer.field("added_at", contact.added_at);
  writer.end_object();
}

void write_json(core::json::Writer& writer, const BlockedPerson& person) {
  writer.begin_object();
  writer.field("user", person.user);
  writer.field("blocked_at", person.blocked_at);
  writer.end_object();
}

}  // namespace zelto::chat
