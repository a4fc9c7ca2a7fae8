#include "core/account/profile_change.hpp"

#include "core/json/json_record.hpp"

namespace zelto::core {

json::Status read_json(json::Reader& reader, PrivacyChange& change) {
  PrivacyChange c;
  json::Status status = json::read_record_or_array(
      reader, json::optional("last_seen", c.last_seen), json::optional("photo", c.photo),
      json::optional("phone", c.phone), json::optional("find", c.find),
      json::optional("messages", c.messages));
  if (status) change = c;
  return status;
}

void write_json(json::Writer& writer, const PrivacyChange& change) {
  writer.begin_object();
  writer.field_if("last_seen", change.last_seen);
  writer.field_if("photo", change.photo);
  writer.field_if("phone", change.phone);
  writer.field_if("find", change.find);
  writer.field_if("messages", change.messages);
  writer.end_object();
}

void write_json(json::Writer& writer, const ProfileChange& change) {
  writer.begin_object();
  writer.field_if("display_name", change.display_name);
  writer.field_if("locale", change.locale);
  writer.field_if("last_seen_visible", change.last_seen_visible);
  writer.field_if("privacy", change.privacy);
  writer.field_if("phone", change.phone);
  writer.end_object();
}

}  // namespace zelto::core
