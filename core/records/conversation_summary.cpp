#include "core/records/conversation_summary.hpp"

#include <utility>

#include "core/json/json_record.hpp"

namespace zelto::core {

json::Status read_json(json::Reader& reader, ConversationSummary& summary) {
  // Read into a fresh row so that defaults (the default settings among them) never come from a
  // previous value.
  ConversationSummary s;
  json::Status status = json::read_struct(
      reader, "ConversationSummary", json::required("id", s.id), json::required("kind", s.kind),
      json::defaulted("encrypted", s.encrypted), json::optional("title", s.title),
      json::optional("other_user", s.other_user), json::required("last_seq", s.last_seq),
      json::required("last_read_seq", s.last_read_seq), json::defaulted("last_rev", s.last_rev),
      json::required("unread_count", s.unread_count), json::required("muted", s.muted),
      json::defaulted("settings", s.settings), json::optional("draft", s.draft),
      json::defaulted("scheduled_count", s.scheduled_count),
      json::optional("last_message", s.last_message),
      json::optional("last_message_at", s.last_message_at),
      json::defaulted("member_count", s.member_count), json::defaulted("large", s.large),
      json::optional("channel", s.channel), json::optional("photo", s.photo),
      json::defaulted("cleared_seq", s.cleared_seq), json::optional("moderation", s.moderation),
      json::optional("request", s.request));
  if (status) summary = std::move(s);
  return status;
}

Result<ConversationSummary, json::ReadError> conversation_summary_read(std::string_view text) {
  return json::read_document<ConversationSummary>(text);
}

void write_json(json::Writer& writer, const ConversationSummary& summary) {
  writer.begin_object();
  writer.field("id", summary.id);
  conversation_kind_write(writer, summary.kind);
  writer.field("encrypted", summary.encrypted);
  writer.field("title", summary.title);
  writer.field("other_user", summary.other_user);
  writer.field("last_seq", summary.last_seq);
  writer.field("last_read_seq", summary.last_read_seq);
  writer.field("last_rev", summary.last_rev);
  writer.field("unread_count", summary.unread_count);
  writer.field("muted", summary.muted);
  writer.field("settings", summary.settings);
  writer.field("draft", summary.draft);
  writer.field("scheduled_count", summary.scheduled_count);
  writer.field("last_message", summary.last_message);
  writer.field("last_message_at", summary.last_message_at);
  writer.field("member_count", summary.member_count);
  writer.field("large", summary.large);
  writer.field("channel", summary.channel);
  writer.field("photo", summary.photo);
  writer.field("cleared_seq", summary.cleared_seq);
  writer.field("moderation", summary.moderation);
  writer.field("request", summary.request);
  writer.end_object();
}

void conversation_summary_write(json::Writer& writer, const ConversationSummary& summary) {
  write_json(writer, summary);
}

}  // namespace zelto::core
