/*
 * Describes the change structs as tables of JSON fields in which an empty optional leaves its key
 * out. PrivacyChange is read and written through one shared table, so the two directions cannot
 * drift apart; ProfileChange is just written.
 */
#include "core/account/profile_change.hpp"

#include "core/json/json_field_table.hpp"
#include "core/json/json_record.hpp"

namespace zelto::core {

namespace {

// Only what is given is sent, never as null.
template <class R>  // PrivacyChange, or const PrivacyChange for writing
auto privacy_change_fields(R& c) {
  // The order matters: in the array form the position picks the level, so the second element is
  // photo.
  return json::fields(
      json::omit_when_empty("last_seen", c.last_seen), json::omit_when_empty("photo", c.photo),
      json::omit_when_empty("phone", c.phone), json::omit_when_empty("find", c.find),
      json::omit_when_empty("messages", c.messages));
}

}  // namespace

json::Status read_json(json::Reader& reader, PrivacyChange& change) {
  // Filled first and copied on success, so a failed read leaves the caller's value untouched.
  PrivacyChange c;
  json::Status status = json::read_record_or_array(reader, privacy_change_fields(c));
  if (status) change = c;
  return status;
}

void write_json(json::Writer& writer, const PrivacyChange& change) {
  json::write_fields(writer, privacy_change_fields(change));
}

void write_json(json::Writer& writer, const ProfileChange& change) {
  json::write_fields(
      writer, json::fields(json::omit_when_empty("display_name", change.display_name),
                           json::omit_when_empty("locale", change.locale),
                           json::omit_when_empty("last_seen_visible", change.last_seen_visible),
                           json::omit_when_empty("privacy", change.privacy),
                           json::omit_when_empty("phone", change.phone)));
}

}  // namespace zelto::core
