/*
 * Reads the new limits into a local record that starts from the built-in upload limits, and hands
 * it over only when the whole read succeeded.
 */
#include "core/events/server_event_limits.hpp"

#include <utility>

#include "core/json/json_record.hpp"

namespace zelto::core {

json::Status read_json(json::Reader& reader, LimitsUpdate& update) {
  LimitsUpdate u;
  // This has to come before the read, since a key left out keeps what stands here. With only
  // "max_file_bytes": 5 sent, that field becomes 5 and the other upload fields stay built-in.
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

}  // namespace zelto::core
