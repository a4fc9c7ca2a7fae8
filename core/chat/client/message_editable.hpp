#pragma once
// Until when the user may still edit their own message, filled on every message that enters the
// chat state.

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

}  // namespace zelto::chat
