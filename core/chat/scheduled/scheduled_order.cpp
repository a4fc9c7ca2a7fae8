/*
 * Compares RFC 3339 times and sorts scheduled messages by them in place.
 */
#include "core/chat/scheduled/scheduled_order.hpp"

#include <utility>

#include "core/base/rfc3339.hpp"

namespace zelto::chat {

bool scheduled_time_before(std::string_view a, std::string_view b) {
  const auto a_time = core::parse_rfc3339(a);
  const auto b_time = core::parse_rfc3339(b);
  if (a_time && b_time) return *a_time < *b_time;
  return a < b;
}

void scheduled_sort_by_send_at(std::vector<core::ScheduledMessage>& list) {
  for (std::size_t i = 1; i < list.size(); ++i) {
    // Swapping only on strictly earlier keeps ties in order: 10:00, 09:00, 09:00 takes two swaps,
    // and the two 09:00 entries never pass each other.
    for (std::size_t j = i; j > 0 && scheduled_time_before(list[j].send_at, list[j - 1].send_at);
         --j) {
      std::swap(list[j], list[j - 1]);
    }
  }
}

}  // namespace zelto::chat
