#include "core/records/chat_settings.hpp"

#include <utility>

#include "core/json/json_field_table.hpp"
#include "core/json/json_record.hpp"

namespace zelto::core {

namespace {

// Declaration order: the array form reads by it and the writer writes in it.
template <class R>  // ChatSettings, or const ChatSettings for writing
auto chat_settings_fields(R& s) {
  return json::fields(
      json::optional("muted_until", s.muted_until), json::required("sound", s.sound),
      json::required("mention_alerts", s.mention_alerts), json::optional("pinned_at", s.pinned_at),
      json::optional("pinned_position", s.pinned_position),
      json::optional("archived_at", s.archived_at),
      json::defaulted("marked_unread", s.marked_unread));
}

}  // namespace

ChatSettings chat_settings_default() { return ChatSettings{}; }

json::Status read_json(json::Reader& reader, ChatSettings& settings) {
  ChatSettings s;
  json::Status status = json::read_struct(reader, "ChatSettings", chat_settings_fields(s));
  if (status) settings = std::move(s);
  return status;
}

void write_json(json::Writer& writer, const ChatSettings& settings) {
  json::write_fields(writer, chat_settings_fields(settings));
}

}  // namespace zelto::core
