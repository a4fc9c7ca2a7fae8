#pragma once
// A message that the server holds to send later.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/base/uuid.hpp"
#include "core/json/json_reader.hpp"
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
json::Status read_json(json::Reader& reader, ScheduledMessage& message);

}  // namespace zelto::core
