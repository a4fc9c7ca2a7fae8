/*
 * Derives the edit deadline of the user's own message by moving its creation time by the edit
 * window; a message that does not qualify comes back as it was.
 */
#include "core/chat/client/message_editable.hpp"

#include <limits>
#include <utility>

#include "core/base/rfc3339.hpp"

namespace zelto::chat {
namespace {

constexpr std::int64_t seconds_per_day = 86'400;

}  // namespace

core::Message message_fill_editable_until(core::Message message,
                                          const std::optional<core::Uuid>& user_id,
                                          std::optional<std::int64_t> edit_window_seconds) {
  // A deadline already present is kept, so passing a filled message through again does not move
  // it.
  if (message.editable_until || !user_id || message.sender_id != *user_id || message.deleted_at ||
      !edit_window_seconds) {
    return message;
  }
  auto time = core::read_rfc3339(message.created_at);
  if (!time) return message;
  // A window whose whole days overflow a 32-bit count is beyond any date we could write.
  const std::int64_t window_days = *edit_window_seconds / seconds_per_day;
  if (window_days > std::numeric_limits<std::int32_t>::max() ||
      window_days < std::numeric_limits<std::int32_t>::min()) {
    return message;
  }
  // Only the local time moves and the offset stays: 10:00:00+02:00 with a window of 3600 gives
  // 11:00:00+02:00.
  time->local_seconds += *edit_window_seconds;
  message.editable_until = core::write_rfc3339(*time);
  return message;
}

}  // namespace zelto::chat
