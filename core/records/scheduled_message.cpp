#include "core/records/scheduled_message.hpp"

#include <array>

#include "core/json/json_record.hpp"

namespace zelto::core {

namespace {

constexpr std::array<json::EnumText<ScheduledStatus>, 4> scheduled_status_texts{{
    {"pending", ScheduledStatus::pending},
    {"failed", ScheduledStatus::failed},
    {"sent", ScheduledStatus::sent},
    {"cancelled", ScheduledStatus::cancelled},
}};

}  // namespace

json::Status read_json(json::Reader& reader, ScheduledStatus& status) {
  return json::read_enum(reader, status, scheduled_status_texts, ScheduledStatus::other);
}

json::Status read_json(json::Reader& reader, ScheduledMessage& message) {
  return json::read_record(
      reader, json::required("id", message.id),
      json::required("conversation_id", message.conversation_id),
      json::required("client_msg_id", message.client_msg_id), json::required("kind", message.kind),
      json::required("send_at", message.send_at), json::required("status", message.status),
      json::required("created_at", message.created_at),
      json::required("updated_at", message.updated_at), json::defaulted("silent", message.silent),
      json::defaulted("link_preview", message.link_preview),
      json::optional("thread_root_id", message.thread_root_id),
      json::optional("reply_to_id", message.reply_to_id),
      json::optional("message_id", message.message_id),
      json::optional("reply_quote", message.reply_quote),
      json::optional("failure_code", message.failure_code), json::optional("body", message.body),
      json::defaulted("hold", message.hold), json::defaulted("attachments", message.attachments));
}

}  // namespace zelto::core
