#include "core/records/message.hpp"

#include <array>

#include "core/json/json_enum_text.hpp"
#include "core/json/json_field_table.hpp"
#include "core/json/json_record.hpp"
#include "core/json/json_variant.hpp"

namespace zelto::core {

namespace {

constexpr std::array<json::EnumText<MessageKind>, 5> kind_texts{{
    {"text", MessageKind::text},
    {"file", MessageKind::file},
    {"voice", MessageKind::voice},
    {"system", MessageKind::system},
    {"encrypted", MessageKind::encrypted},
}};

// Declaration order: the array form reads by it and the writer writes in it.
template <class R>  // ReplyPreview, or const ReplyPreview for writing
auto reply_preview_fields(R& p) {
  return json::fields(json::required("id", p.id), json::required("seq", p.seq),
                      json::required("sender_id", p.sender_id), json::required("kind", p.kind),
                      json::optional("snippet", p.snippet), json::required("deleted", p.deleted));
}

template <class R>  // ForwardInfo, or const ForwardInfo for writing
auto forward_info_fields(R& f) {
  return json::fields(json::required("sender_id", f.sender_id),
                      json::optional("message_id", f.message_id),
                      json::required("sent_at", f.sent_at));
}

template <class R>  // Reaction, or const Reaction for writing
auto reaction_fields(R& r) {
  return json::fields(json::required("emoji", r.emoji), json::required("count", r.count),
                      json::required("user_ids", r.user_ids));
}

// The order the writer writes the keys in. The page tells "no poll" by the missing key, not by
// null.
template <class R>  // Message, or const Message for writing
auto message_fields(R& m) {
  return json::fields(
      json::required("id", m.id), json::required("conversation_id", m.conversation_id),
      json::required("seq", m.seq), json::defaulted("rev", m.rev),
      json::required("sender_id", m.sender_id), json::required("client_msg_id", m.client_msg_id),
      json::required("kind", m.kind), json::optional("body", m.body),
      json::optional("reply_to_id", m.reply_to_id), json::optional("reply_to", m.reply_to),
      json::optional("reply_quote", m.reply_quote),
      json::optional("forwarded_from", m.forwarded_from), json::defaulted("silent", m.silent),
      json::defaulted("reactions", m.reactions), json::omit_when_empty("poll", m.poll),
      json::optional("pinned_at", m.pinned_at), json::optional("pinned_by", m.pinned_by),
      json::defaulted("mentions", m.mentions), json::optional("edited_at", m.edited_at),
      json::optional("deleted_at", m.deleted_at), json::optional("deleted_by", m.deleted_by),
      json::required("created_at", m.created_at),
      json::optional("editable_until", m.editable_until),
      json::optional("attachment", m.attachment), json::defaulted("attachments", m.attachments),
      json::defaulted("links", m.links), json::optional("link_preview", m.link_preview),
      json::optional("thread_root_id", m.thread_root_id),
      json::defaulted("also_in_chat", m.also_in_chat), json::optional("thread", m.thread),
      json::optional("sticker", m.sticker));
}

}  // namespace

json::Status read_json(json::Reader& reader, MessageKind& kind) {
  return json::read_variant(reader, kind, kind_texts);
}

json::Status read_json(json::Reader& reader, ReplyPreview& preview) {
  ReplyPreview p;
  json::Status status = json::read_struct(reader, "ReplyPreview", reply_preview_fields(p));
  if (status) preview = std::move(p);
  return status;
}

json::Status read_json(json::Reader& reader, ForwardInfo& info) {
  ForwardInfo f;
  json::Status status = json::read_struct(reader, "ForwardInfo", forward_info_fields(f));
  if (status) info = std::move(f);
  return status;
}

json::Status read_json(json::Reader& reader, Reaction& reaction) {
  Reaction r;
  json::Status status = json::read_struct(reader, "Reaction", reaction_fields(r));
  if (status) reaction = std::move(r);
  return status;
}

json::Status read_json(json::Reader& reader, Message& message) {
  // Read into a fresh record so that defaults never come from a previous value.
  Message m;
  json::Status status = json::read_struct(reader, "Message", message_fields(m));
  if (status) message = std::move(m);
  return status;
}

void write_json(json::Writer& writer, MessageKind kind) {
  writer.value(json::enum_text(kind_texts, kind));
}

void write_json(json::Writer& writer, const ReplyPreview& p) {
  json::write_fields(writer, reply_preview_fields(p));
}

void write_json(json::Writer& writer, const ForwardInfo& f) {
  json::write_fields(writer, forward_info_fields(f));
}

void write_json(json::Writer& writer, const Reaction& r) {
  json::write_fields(writer, reaction_fields(r));
}

void write_json(json::Writer& writer, const Message& m) {
  json::write_fields(writer, message_fields(m));
}

}  // namespace zelto::core
