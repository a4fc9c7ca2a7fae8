#include "core/records/scheduled_message.hpp"

#include <array>
#include <utility>

#include "core/json/json_enum_text.hpp"
#include "core/json/json_field_table.hpp"
#include "core/json/json_variant.hpp"

namespace zelto::core {

namespace {

// "unknown" is the written form of other; read, it is other like any text not listed.
constexpr std::array<json::EnumText<ScheduledStatus>, 5> scheduled_status_texts{{
    {"pending", ScheduledStatus::pending},
    {"failed", ScheduledStatus::failed},
    {"sent", ScheduledStatus::sent},
    {"cancelled", ScheduledStatus::cancelled},
    {"unknown", ScheduledStatus::other},
}};

// Inside a scheduled message the status may also come in the one-key object form.
json::Status read_status_form(json::Reader& reader, ScheduledStatus& status) {
  return json::read_variant(reader, status, scheduled_status_texts, ScheduledStatus::other);
}

// The fields in the server's order, which the array form follows and the page form keeps.
template <class M>  // ScheduledMessage, or const ScheduledMessage for writing
auto scheduled_message_fields(M& m) {
  return json::fields(
      json::required("id", m.id), json::required("conversation_id", m.conversation_id),
      json::required("client_msg_id", m.client_msg_id), json::required("kind", m.kind),
      json::optional("body", m.body), json::optional("reply_to_id", m.reply_to_id),
      json::optional("reply_quote", m.reply_quote), json::defaulted("attachments", m.attachments),
      json::defaulted("silent", m.silent), json::defaulted("link_preview", m.link_preview),
      json::required("send_at", m.send_at), json::defaulted("hold", m.hold),
      json::required("status", m.status, read_status_form),
      json::optional("failure_code", m.failure_code), json::optional("message_id", m.message_id),
      json::required("created_at", m.created_at), json::required("updated_at", m.updated_at),
      json::optional("thread_root_id", m.thread_root_id));
}

}  // namespace

json::Status read_json(json::Reader& reader, ScheduledStatus& status) {
  return json::read_enum(reader, status, scheduled_status_texts, ScheduledStatus::other);
}

void write_json(json::Writer& writer, ScheduledStatus status) {
  writer.value(json::enum_text(scheduled_status_texts, status));
}

json::Status read_json(json::Reader& reader, ScheduledMessage& message) {
  ScheduledMessage m;
  json::Status status = json::read_struct(reader, "ScheduledMessage", scheduled_message_fields(m));
  if (status) message = std::move(m);
  return status;
}

void write_json(json::Writer& writer, const ScheduledMessage& message) {
  json::write_fields(writer, scheduled_message_fields(message));
}

}  // namespace zelto::core
