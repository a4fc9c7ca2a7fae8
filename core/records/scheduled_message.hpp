#pragma once
// A message that the server holds to send later.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/base/uuid.hpp"
#include "core/json/json_reader.hpp"
#include "core/json/json_writer.hpp"
#include "core/records/attachment.hpp"
#include "core/records/message.hpp"

namespace zelto::core {

// Any status the client does not know reads as other.
enum class ScheduledStatus : std::uint8_t { pending, failed, sent, cancelled, other };

// Times are RFC 3339 text kept exactly as received.
struct ScheduledMessage {
  Uuid id;
  Uuid conversation_id;
  Uuid client_msg_id;
  MessageKind kind = MessageKind::text;
  std::string send_at;
  ScheduledStatus status = ScheduledStatus::pending;
  std::string created_at;
  std::string updated_at;
  bool silent = false;
  bool link_preview = true;
  std::optional<Uuid> thread_root_id;
  std::optional<Uuid> reply_to_id;
  std::optional<Uuid> message_id;  // the message it became, once sent
  std::optional<std::string> reply_quote;
  std::optional<std::string> failure_code;
  std::optional<std::string> body;
  bool hold = false;  // held back while its files upload
  std::vector<Attachment> attachments;

  friend bool operator==(const ScheduledMessage&, const ScheduledMessage&) = default;
};

json::Status read_json(json::Reader& reader, ScheduledStatus& status);
// The server's text of the status; other is "unknown".
void write_json(json::Writer& writer, ScheduledStatus status);
// From an object, or from an array of its eighteen fields in the server's order (id,
// conversation_id, client_msg_id, kind, body, reply_to_id, reply_quote, attachments, silent,
// link_preview, send_at, hold, status, failure_code, message_id, created_at, updated_at,
// thread_root_id), wherever it comes from: an HTTP answer or the "scheduled.updated" event. The
// status may also come in the one-key object form; an unknown status reads as other.
json::Status read_json(json::Reader& reader, ScheduledMessage& message);
// As the page receives it (the items of the "scheduled" event): the object of the eighteen keys
// in the order above, absent values as null.
void write_json(json::Writer& writer, const ScheduledMessage& message);

}  // namespace zelto::core
