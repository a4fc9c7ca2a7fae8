#include "core/records/space.hpp"

#include "core/json/json_record.hpp"

namespace zelto::core {

json::Status read_json(json::Reader& reader, SpaceMember& member) {
  return json::read_record(reader, json::required("user", member.user),
                           json::required("role", member.role),
                           json::optional("joined_at", member.joined_at));
}

json::Status read_json(json::Reader& reader, Space& space) {
  return json::read_record(
      reader, json::required("id", space.id), json::required("name", space.name),
      json::optional("description", space.description), json::optional("icon", space.icon),
      json::required("visibility", space.visibility),
      json::defaulted("is_company", space.is_company),
      json::required("member_count", space.member_count),
      json::required("created_at", space.created_at),
      json::optional("archived_at", space.archived_at), json::optional("my_role", space.my_role),
      json::defaulted("channel_count", space.channel_count),
      json::optional("managers", space.managers), json::optional("photo", space.photo));
}

json::Status read_json(json::Reader& reader, ChannelCard& card) {
  return json::read_record(
      reader, json::required("id", card.id), json::required("title", card.title),
      json::required("member_count", card.member_count), json::defaulted("large", card.large),
      json::required("joined", card.joined),
      json::optional("last_message_at", card.last_message_at),
      json::required("channel", card.channel), json::optional("photo", card.photo));
}

json::Status read_json(json::Reader& reader, SpaceList& list) {
  return json::read_record(reader, json::required("items", list.items));
}

void write_json(json::Writer& writer, const SpaceMember& member) {
  writer.begin_object();
  writer.field("user", member.user);
  writer.field("role", member.role);
  writer.field("joined_at", member.joined_at);
  writer.end_object();
}

void write_json(json::Writer& writer, const Space& space) {
  writer.begin_object();
  writer.field("id", space.id);
  writer.field("name", space.name);
  writer.field("description", space.description);
  writer.field("icon", space.icon);
  writer.field("visibility", space.visibility);
  writer.field("is_company", space.is_company);
  writer.field("member_count", space.member_count);
  writer.field("created_at", space.created_at);
  writer.field("archived_at", space.archived_at);
  writer.field("my_role", space.my_role);
  writer.field("channel_count", space.channel_count);
  writer.field("managers", space.managers);
  writer.field("photo", space.photo);
  writer.end_object();
}

void write_json(json::Writer& writer, const ChannelCard& card) {
  writer.begin_object();
  writer.field("id", card.id);
  writer.field("title", card.title);
  writer.field("member_count", card.member_count);
  writer.field("large", card.large);
  writer.field("joined", card.joined);
  writer.field("last_message_at", card.last_message_at);
  writer.field("channel", card.channel);
  writer.field("photo", card.photo);
  writer.end_object();
}

void write_json(json::Writer& writer, const SpaceList& list) {
  writer.begin_object();
  writer.field("items", list.items);
  writer.end_object();
}

}  // namespace zelto::core
