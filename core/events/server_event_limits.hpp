#pragma once
// The data of the "limits.updated" event.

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

}  // namespace zelto::core
