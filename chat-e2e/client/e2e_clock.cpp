/*
 * Turns system time into whole milliseconds, rounding down.
 */
#include "chat-e2e/client/e2e_clock.hpp"

namespace zelto::chat_e2e {

std::int64_t e2e_ms_since_epoch(std::chrono::system_clock::time_point time) {
  const auto since = time.time_since_epoch();
  if (since < std::chrono::system_clock::duration::zero()) return 0;
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since);
  // Only the part under a second is left here: 1.2345 s gives 1 and 234,500,000 ns, so 1000 + 234
  // = 1234.
  const auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(since - seconds);
  return seconds.count() * 1000 + nanos.count() / 1'000'000;
}

std::int64_t e2e_now_ms() { return e2e_ms_since_epoch(std::chrono::system_clock::now()); }

}  // namespace zelto::chat_e2e
