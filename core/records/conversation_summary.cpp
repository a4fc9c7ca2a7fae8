#include "core/records/conversation_summary.hpp"

#include <utility>

#include "core/json/json_field_table.hpp"
#include "core/json/json_record.hpp"

namespace zelto::core {

namespace {

// The order the writer writes the keys in.
template <class R>  // ConversationSummary, or const ConversationSummary for writing
auto summary_fields(R& s) {
  return json::fields(
      json::required("id", s.id), json::required("kind", s.kind),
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
}

}  // namespace

json::Status read_json(json::Reader& reader, ConversationSummary& summary) {
  // Read into a fresh row so that defaults (the default settings among them) never come from a
  // previous value.
  ConversationSummary s;
  json::Status status = json::read_struct(reader, "ConversationSummary", summary_fields(s));
  if (status) summary = std::move(s);
  return status;
}

Result<ConversationSummary, json::ReadError> conversation_summary_read(std::string_view text) {
  return json::read_document<ConversationSummary>(text);
}

void write_json(json::Writer& writer, const ConversationSummary& summary) {
  json::write_fields(writer, summary_fields(summary));
}

namespace {

// Writes its value with every key, whatever the writer leaves out around it.
struct Whole {
  template <class V>
  json::Status operator()(json::Reader& r, V& out) const {
    return read_json(r, out);
  }
  template <class V>
  void write(json::Writer& w, const V& value) const {
    const bool leaving_out = w.leaves_out_absent();
    w.leave_out_absent(false);
    write_json(w, value);
    w.leave_out_absent(leaving_out);
  }
};

// Of the last message, what the row draws from it: its preview and its sender. Called with the
// writer leaving absent values out.
struct RowMessage {
  void write(json::Writer& w, const Message& m) const {
    w.begin_object();
    w.key("id");
    w.value(m.id);
    w.key("seq");
    w.value(m.seq);
    w.key("sender_id");
    w.value(m.sender_id);
    w.key("kind");
    write_json(w, m.kind);
    auto present = [&](std::string_view key, const auto& value) {
      if (value) {
        w.key(key);
        write_json(w, *value);
      }
    };
    present("body", m.body);
    present("poll", m.poll);
    present("deleted_at", m.deleted_at);
    present("deleted_by", m.deleted_by);
    present("attachment", m.attachment);
    if (!m.attachments.empty()) {
      w.key("attachments");
      write_json(w, m.attachments);
    }
    present("sticker", m.sticker);
    w.end_object();
  }
};

// The page's row: the absent values of the row and of its last message left out, the page
// taking a missing key as absent; the records it shares with other events written whole.
auto page_row_fields(const ConversationSummary& s) {
  constexpr Whole whole;
  return json::fields(
      json::required("id", s.id), json::required("kind", s.kind),
      json::defaulted("encrypted", s.encrypted), json::optional("title", s.title),
      json::optional("other_user", s.other_user, whole), json::required("last_seq", s.last_seq),
      json::required("last_read_seq", s.last_read_seq), json::defaulted("last_rev", s.last_rev),
      json::required("unread_count", s.unread_count), json::required("muted", s.muted),
      json::defaulted("settings", s.settings, whole), json::optional("draft", s.draft, whole),
      json::defaulted("scheduled_count", s.scheduled_count),
      json::optional("last_message", s.last_message, RowMessage{}),
      json::optional("last_message_at", s.last_message_at),
      json::defaulted("member_count", s.member_count), json::defaulted("large", s.large),
      json::optional("channel", s.channel, whole), json::optional("photo", s.photo, whole),
      json::defaulted("cleared_seq", s.cleared_seq),
      json::optional("moderation", s.moderation, whole),
      json::optional("request", s.request, whole));
}

}  // namespace

void conversation_summary_write(json::Writer& writer, const ConversationSummary& summary) {
  const bool leaving_out = writer.leaves_out_absent();
  writer.leave_out_absent(true);
  json::write_fields(writer, page_row_fields(summary));
  writer.leave_out_absent(leaving_out);
}

}  // namespace zelto::core
