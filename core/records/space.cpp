/*
 * Reads and writes workspace records as JSON from one key table per struct. Each read_json and
 * write_json hands its record to that struct's table function, so key names and their order are
 * stated once for both directions. The tables nest through the member types: a list's items are
 * spaces, and a space's managers are members that each carry a user.
 */
#include "core/records/space.hpp"

#include "core/json/json_field_table.hpp"
#include "core/json/json_record.hpp"

namespace zelto::core {

namespace {

// The order the writers write the keys in. Each table takes the record, or the const record for
// writing.
template <class R>
auto space_member_fields(R& m) {
  // A missing joined_at is accepted, while a member without a user or a role fails to read.
  return json::fields(json::required("user", m.user), json::required("role", m.role),
                      json::optional("joined_at", m.joined_at));
}

template <class R>
auto space_fields(R& s) {
  // The two defaulted keys, is_company and channel_count, may be left out and then keep what the
  // record already holds: false and 0 in a new Space. member_count has an initialiser too but is
  // required.
  return json::fields(
      json::required("id", s.id), json::required("name", s.name),
      json::optional("description", s.description), json::optional("icon", s.icon),
      json::required("visibility", s.visibility), json::defaulted("is_company", s.is_company),
      json::required("member_count", s.member_count), json::required("created_at", s.created_at),
      json::optional("archived_at", s.archived_at), json::optional("my_role", s.my_role),
      json::defaulted("channel_count", s.channel_count), json::optional("managers", s.managers),
      json::optional("photo", s.photo));
}

template <class R>
auto channel_card_fields(R& c) {
  return json::fields(json::required("id", c.id), json::required("title", c.title),
                      json::required("member_count", c.member_count),
                      json::defaulted("large", c.large), json::required("joined", c.joined),
                      json::optional("last_message_at", c.last_message_at),
                      json::required("channel", c.channel), json::optional("photo", c.photo));
}

template <class R>
auto space_list_fields(R& l) {
  return json::fields(json::required("items", l.items));
}

}  // namespace

json::Status read_json(json::Reader& reader, SpaceMember& member) {
  return json::read_record(reader, space_member_fields(member));
}

// The table refers to the caller's own record, with no local copy in between, so pass a newly made
// Space and don't count on its old contents after a failure.
json::Status read_json(json::Reader& reader, Space& space) {
  return json::read_record(reader, space_fields(space));
}

json::Status read_json(json::Reader& reader, ChannelCard& card) {
  return json::read_record(reader, channel_card_fields(card));
}

json::Status read_json(json::Reader& reader, SpaceList& list) {
  return json::read_record(reader, space_list_fields(list));
}

void write_json(json::Writer& writer, const SpaceMember& member) {
  json::write_fields(writer, space_member_fields(member));
}

void write_json(json::Writer& writer, const Space& space) {
  json::write_fields(writer, space_fields(space));
}

void write_json(json::Writer& writer, const ChannelCard& card) {
  json::write_fields(writer, channel_card_fields(card));
}

void write_json(json::Writer& writer, const SpaceList& list) {
  json::write_fields(writer, space_list_fields(list));
}

}  // namespace zelto::core
