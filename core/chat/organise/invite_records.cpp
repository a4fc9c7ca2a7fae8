#include "core/chat/organise/invite_records.hpp"

#include "core/json/json_record.hpp"

namespace zelto::chat {

namespace json = core::json;

json::Status read_json(json::Reader& reader, InvitePerson& person) {
  return json::read_record(reader, json::required("id", person.id),
                           json::required("username", person.username),
                           json::required("display_name", person.display_name));
}

json::Status read_json(json::Reader& reader, InviteCode& code) {
  return json::read_record(
      reader, json::required("code", code.code), json::required("created_at", code.created_at),
      json::optional("used_at", code.used_at), json::optional("used_by", code.used_by));
}

json::Status read_json(json::Reader& reader, Invites& invites) {
  return json::read_record(reader, json::required("left", invites.left),
                           json::required("frozen", invites.frozen),
                           json::required("codes", invites.codes));
}

void write_json(json::Writer& writer, const InvitePerson& person) {
  writer.begin_object();
  writer.field("id", person.id);
  writer.field("username", person.username);
  writer.field("display_name", person.display_name);
  writer.end_object();
}

void write_json(json::Writer& writer, const InviteCode& code) {
  writer.begin_object();
  writer.field("code", code.code);
  writer.field("created_at", code.created_at);
  writer.field("used_at", code.used_at);
  writer.field("used_by", code.used_by);
  writer.end_object();
}

void write_json(json::Writer& writer, const Invites& invites) {
  writer.begin_object();
  writer.field("left", invites.left);
  writer.field("frozen", invites.frozen);
  writer.field("codes", invites.codes);
  writer.end_object();
}

}  // namespace zelto::chat
