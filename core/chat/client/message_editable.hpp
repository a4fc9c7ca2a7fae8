#pragma once
// Until when the user may still edit their own message, filled on every message that enters the
// chat state, and the RFC 3339 form in which such deadlines (and local deletion times) are written.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "core/base/uuid.hpp"
#include "core/records/message.hpp"

namespace zelto::chat {

// Fills `editable_until` as `created_at` plus the edit window, in `created_at`'s own offset,
// when the message is the user's, not deleted, has no deadline yet, and both the user and the
// window are known. A `created_at` that does not read, or a result outside the years 0000 to
// 9999, leaves it absent.
core::Message message_fill_editable_until(core::Message message,
                                          const std::optional<core::Uuid>& user_id,
                                          std::optional<std::int64_t> edit_window_seconds);

// "YYYY-MM-DDTHH:MM:SS[.nanoseconds without trailing zeros]Z"; none outside the years 0000 to
// 9999.
std::optional<std::string> rfc3339_utc_text(std::chrono::system_clock::time_point time);

}  // namespace zelto::chat
