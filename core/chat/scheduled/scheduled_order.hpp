#pragma once
// The order of scheduled messages by their times (`send_at`, `updated_at`). Two times that both
// read as RFC 3339 compare as instants, so "…:00.5Z" is later than "…:00Z" and an offset counts;
// otherwise they compare as text, byte by byte, a prefix first.

#include <string_view>
#include <vector>

#include "core/records/scheduled_message.hpp"

namespace zelto::chat {

bool scheduled_time_before(std::string_view a, std::string_view b);

// Stable by `send_at`: entries at the same time keep their order. An insertion sort, which ends
// whatever mix of forms the times come in; the lists are short.
void scheduled_sort_by_send_at(std::vector<core::ScheduledMessage>& list);

}  // namespace zelto::chat
