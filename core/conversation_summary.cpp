/*
 * Reads and writes a row of the chat list along with the settings and draft nested in it. The
 * row's reader and writer reach the nested ones through their own overloads, and take the kind and
 * channel from the conversation code. conversation_summary_read starts from a whole JSON text,
 * while the read_json overloads continue on a reader already under way. Nothing is computed
 * between fields: values are carried over as received.
 */
#include "core/conversation_summary.hpp"

#include "core/json_record.hpp"

namespace zelto::core {

// The values come from the member initialisers of ChatSettings, so changing one there also changes
// what a row without settings gets.
ChatSettings chat_settings_default() { return ChatSettings{}; }

// A missing "settings" key in a row is fine, but an empty settings object fails, because "sound"
// and "mention_alerts" are required once the object is there.
json::Status read_json(json::Reader& reader, ChatSettings& settings) {
  return json::read_record(reader, json::optional("muted_until", settings.muted_until),
                           json::required("sound", settings.sound),
                           json::required("mention_alerts", settings.mention_alerts),
                           json::optional("pinned_at", settings.pinned_at),
                           json::optional("pinned_position", settings.pinned_position),
                           json::optional("archived_at", settings.archived_at),
                           json::defaulted("marked_unread", settings.marked_unread));
}

// With "thread_root_id" optional, one reader serves both a chat's draft and a thread's draft. The
// text and its time must be present in either case.
json::Status read_json(json::Reader& reader, Draft& draft) {
  return json::read_record(reader, json::optional("thread_root_id", draft.thread_root_id),
                           json::required("text", draft.text),
                           json::optional("reply_to_id", draft.reply_to_id),
                           json::optional("reply_quote", draft.reply_quote),
                           json::required("updated_at", draft.updated_at));
}

// The counters are not checked against each other: with last_seq 10, last_read_seq 7 and
// unread_count 2, the row keeps 2. Likewise "muted" is read on its own and is not derived from the
// "muted_until" of the settings.
json::Status read_json(json::Reader& reader, ConversationSummary& summary) {
  return json::read_record(
      reader, json::required("id", summary.id), json::required("kind", summary.kind),
      json::defaulted("encrypted", summary.encrypted), json::optional("title", summary.title),
      json::optional("other_user", summary.other_user),
      json::required("last_seq", summary.last_seq),
      json::required("last_read_seq", summary.last_read_seq),
      json::defaulted("last_rev", summary.last_rev),
      json::required("unread_count", summary.unread_count), json::required("muted", summary.muted),
      json::defaulted("settings", summary.settings), json::optional("draft", summary.draft),
      json::defaulted("scheduled_count", summary.scheduled_count),
      json::optional("last_message", summary.last_message),
      json::optional("last_message_at", summary.last_message_at),
      json::defaulted("member_count", summary.member_count),
      json::defaulted("large", summary.large), json::optional("channel", summary.channel),
      json::optional("photo", summary.photo), json::defaulted("cleared_seq", summary.cleared_seq),
      json::optional("moderation", summary.moderation), json::optional("request", summary.request));
}

// A failure comes back as the ReadError in the result, so the caller must check it before using
// the row.
Result<ConversationSummary, json::ReadError> conversation_summary_read(std::string_view text) {
  return json::read_document<ConversationSummary>(text);
}

// The keys must stay the same as in the settings reader above, or written settings would no longer
// read back.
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

void write_json(json::Writer& writer, const Draft& draft) {
  writer.begin_object();
  writer.field("thread_root_id", draft.thread_root_id);
  writer.field("text", draft.text);
  writer.field("reply_to_id", draft.reply_to_id);
  writer.field("reply_quote", draft.reply_quote);
  writer.field("updated_at", draft.updated_at);
  writer.end_object();
}

// The object is opened and closed here, so the caller must be at a place where a value may stand,
// such as after a key or inside an array.
void write_json(json::Writer& writer, const ConversationSummary& summary) {
  writer.begin_object();
  writer.field("id", summary.id);
  // Goes through the conversation code's helper, so a kind the client did not know appears as
  // "other".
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
  // A row without a channel gets null here; one with a channel gets the nested object with all
  // nine keys.
  writer.field("channel", summary.channel);
  writer.field("photo", summary.photo);
  writer.field("cleared_seq", summary.cleared_seq);
  writer.field("moderation", summary.moderation);
  writer.field("request", summary.request);
  writer.end_object();
}

// Adds nothing of its own, so any change to the row's write_json changes what the page receives.
void conversation_summary_write(json::Writer& writer, const ConversationSummary& summary) {
  write_json(writer, summary);
}

}  // namespace zelto::core
