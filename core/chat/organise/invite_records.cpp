/*
 * Reads and writes the invitation records as JSON. Each record's keys stand once in a field table
 * that both directions use, so a key added there is read and written alike. The tables nest
 * through the overloads: the list's codes go through the code's pair, and the user of a code
 * through the person's pair.
 */
#include "core/chat/organise/invite_records.hpp"

#include "core/json/json_field_table.hpp"
#include "core/json/json_record.hpp"

namespace zelto::chat {

namespace json = core::json;

namespace {

// R is deduced from the argument: a plain record gives fields the reader can fill, a const one
// fields that can only be written out.
template <class R>  // InvitePerson, or const InvitePerson for writing
auto invite_person_fields(R& p) {
  return json::fields(json::required("id", p.id), json::required("username", p.username),
                      json::required("display_name", p.display_name));
}

template <class R>  // InviteCode, or const InviteCode for writing
auto invite_code_fields(R& c) {
  // The two optional keys stand independently of each other, so code using the record must check
  // each before reading it.
  return json::fields(json::required("code", c.code), json::required("created_at", c.created_at),
                      json::optional("used_at", c.used_at), json::optional("used_by", c.used_by));
}

template <class R>  // Invites, or const Invites for writing
auto invites_fields(R& i) {
  return json::fields(json::required("left", i.left), json::required("frozen", i.frozen),
                      json::required("codes", i.codes));
}

}  // namespace

json::Status read_json(json::Reader& reader, InvitePerson& person) {
  return json::read_record(reader, invite_person_fields(person));
}

json::Status read_json(json::Reader& reader, InviteCode& code) {
  return json::read_record(reader, invite_code_fields(code));
}

json::Status read_json(json::Reader& reader, Invites& invites) {
  return json::read_record(reader, invites_fields(invites));
}

void write_json(json::Writer& writer, const InvitePerson& person) {
  json::write_fields(writer, invite_person_fields(person));
}

void write_json(json::Writer& writer, const InviteCode& code) {
  json::write_fields(writer, invite_code_fields(code));
}

void write_json(json::Writer& writer, const Invites& invites) {
  json::write_fields(writer, invites_fields(invites));
}

}  // namespace zelto::chat
