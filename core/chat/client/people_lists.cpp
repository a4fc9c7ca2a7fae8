/*
 * Reads and writes contacts and blocked people through tables that name each key once for both
 * directions. A contact's source goes through a table of its own that pairs each enum value with
 * its text. Each record is read into a local and moved to the caller's object only on success.
 */
#include "core/chat/client/people_lists.hpp"

#include <array>
#include <utility>

#include "core/json/json_enum_text.hpp"
#include "core/json/json_field_table.hpp"

namespace zelto::chat {

namespace json = core::json;

namespace {

// A new `ContactSource` value needs a row here and a larger array size, since reading and writing
// both rely on this table.
constexpr std::array<json::EnumText<ContactSource>, 2> source_texts{{
    {"added", ContactSource::added},
    {"chat", ContactSource::chat},
}};

// The table refers to the members of `c` instead of holding values, so `c` must live as long as
// the table is used.
template <class C>  // Contact, or const Contact for writing
auto contact_fields(C& c) {
  return json::fields(json::required("user", c.user), json::required("source", c.source),
                      json::required("added_at", c.added_at));
}

template <class B>  // BlockedPerson, or const BlockedPerson for writing
auto blocked_person_fields(B& b) {
  return json::fields(json::required("user", b.user), json::required("blocked_at", b.blocked_at));
}

}  // namespace

json::Status read_json(json::Reader& reader, ContactSource& source) {
  return json::read_enum<ContactSource>(reader, source, source_texts);
}

void write_json(json::Writer& writer, ContactSource source) {
  writer.value(json::enum_text(source_texts, source));
}

json::Status read_json(json::Reader& reader, Contact& contact) {
  // Starting from a fresh record also means that nothing of the old contact is mixed into the new
  // one.
  Contact read;
  json::Status status = json::read_record(reader, contact_fields(read));
  if (status) contact = std::move(read);
  return status;
}

void write_json(json::Writer& writer, const Contact& contact) {
  json::write_fields(writer, contact_fields(contact));
}

json::Status read_json(json::Reader& reader, BlockedPerson& person) {
  BlockedPerson read;
  json::Status status = json::read_record(reader, blocked_person_fields(read));
  if (status) person = std::move(read);
  return status;
}

void write_json(json::Writer& writer, const BlockedPerson& person) {
  json::write_fields(writer, blocked_person_fields(person));
}

}  // namespace zelto::chat
