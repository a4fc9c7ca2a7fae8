#include "core/events/server_event_limits.hpp"

#include <array>
#include <utility>

#include "core/json/json_record.hpp"
#include "core/json/json_variant.hpp"

namespace zelto::core {

namespace {

constexpr std::array<json::EnumText<ScheduledStatus>, 4> status_texts{{
    {"pending", ScheduledStatus::pending},
    {"failed", ScheduledStatus::failed},
    {"sent", ScheduledStatus::sent},
    {"cancelled", ScheduledStatus::cancelled},
}};

json::Status read_status(json::Reader& r, ScheduledStatus& status) {
  return json::read_variant(r, status, status_texts, ScheduledStatus::other);
}

}  // namespace

json::Status read_json(json::Reader& reader, LimitsUpdate& update) {
  LimitsUpdate u;
  u.upload_limits = upload_limits_default();
  UploadLimits& l = u.upload_limits;
  json::Status status =
      json::read_record(reader, json::optional("edit_window_seconds", u.edit_window_seconds),
                        json::optional("large_chat_threshold", u.large_chat_threshold),
                        json::defaulted("max_file_bytes", l.max_file_bytes),
                        json::defaulted("max_voice_bytes", l.max_voice_bytes),
                        json::defaulted("min_voice_ms", l.min_voice_ms),
                        json::defaulted("max_voice_ms", l.max_voice_ms),
                        json::defaulted("blocked_extensions", l.blocked_extensions),
                        json::defaulted("voice_types", l.voice_types),
                        json::defaulted("max_pending_uploads", l.max_pending_uploads),
                        json::defaulted("max_pending_bytes", l.max_pending_bytes));
  if (status) update = std::move(u);
  return status;
}

json::Status scheduled_event_read(json::Reader& reader, ScheduledMessage& message) {
  ScheduledMessage m;
  json::Status status = json::read_struct(
      reader, "ScheduledMessage", json::required("id", m.id),
      json::required("conversation_id", m.conversation_id),
      json::required("client_msg_id", m.client_msg_id), json::required("kind", m.kind),
      json::optional("body", m.body), json::optional("reply_to_id", m.reply_to_id),
      json::optional("reply_quote", m.reply_quote), json::defaulted("attachments", m.attachments),
      json::defaulted("silent", m.silent), json::defaulted("link_preview", m.link_preview),
      json::required("send_at", m.send_at), json::defaulted("hold", m.hold),
      json::required("status", m.status, read_status),
      json::optional("failure_code", m.failure_code), json::optional("message_id", m.message_id),
      json::required("created_at", m.created_at), json::required("updated_at", m.updated_at),
      json::optional("thread_root_id", m.thread_root_id));
  if (status) message = std::move(m);
  return status;
}

}  // namespace zelto::core
