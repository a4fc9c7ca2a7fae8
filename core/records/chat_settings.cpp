#include "core/records/chat_settings.hpp"

#include <utility>

#include "core/json/json_record.hpp"

namespace zelto::core {

ChatSettings chat_settings_default() { return ChatSettings{}; }

json::Status read_json(json::Reader& reader, ChatSettings& settings) {
  ChatSettings s;
  json::Status status = json::read_struct(
      reader, "ChatSettings", json::optional("muted_until", s.muted_until),
      json::required("sound", s.sound), json::required("mention_alerts", s.mention_alerts),
      json::optional("pinned_at", s.pinned_at),
      json::optional("pinned_position", s.pinned_position),
      json::optional("archived_at", s.archived_at),
      json::defaulted("marked_unread", s.marked_unread));
  if (status) settings = std::move(s);
  return status;
}

void write_json(json::Writer& writer, const ChatSettings& settings) {
  writer.begin_object();
  writer.field("muted_until", settings.muted_until);
  writer.field("sound", settings.sound);
  writer.field("mention_alerts", settings.mention_alerts);
  writer.field("pinned_at", settings.pinned_at);
  writer.field("pinned_position", settings.pinned_position);
  writer.field("archived_at", settings.archived_at);
  writer.field("marked_unread", settings.marked_unread);
  writer.end_object();
}

}  // namespace zelto::core
