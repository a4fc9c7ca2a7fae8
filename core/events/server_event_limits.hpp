#pragma once
// The data of the "limits.updated" event, and the reading of a scheduled message as the
// "scheduled.updated" event carries it.

#include <cstdint>
#include <optional>

#include "core/json/json_reader.hpp"
#include "core/records/scheduled_message.hpp"
#include "core/records/upload_limits.hpp"

namespace zelto::core {

// The upload part is always complete: the event replaces the whole set, a key left out taking
// its built-in value, never the value the client held before.
struct LimitsUpdate {
  std::optional<std::int64_t> edit_window_seconds;
  std::optional<std::int64_t> large_chat_threshold;  // carried, not applied
  UploadLimits upload_limits;  // its keys stand beside the two above, not nested

  friend bool operator==(const LimitsUpdate&, const LimitsUpdate&) = default;
};

// An object only (this record has no array form). Unknown keys are skipped; an upload key
// that is null or of another type fails. Extension and voice type lists are kept as sent.
json::Status read_json(json::Reader& reader, LimitsUpdate& update);

// A scheduled message from an object, or from an array of its eighteen fields in the server's
// order (id, conversation_id, client_msg_id, kind, body, reply_to_id, reply_quote, attachments,
// silent, link_preview, send_at, hold, status, failure_code, message_id, created_at, updated_at,
// thread_root_id). The status may also come in the one-key object form; an unknown status reads
// as other.
json::Status scheduled_event_read(json::Reader& reader, ScheduledMessage& message);

}  // namespace zelto::core
