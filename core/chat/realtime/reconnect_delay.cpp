/*
 * Stateless arithmetic: the clock gives the jitter, the jitter scales one wait, and doubling works
 * on the plain delay.
 */
#include "core/chat/realtime/reconnect_delay.hpp"

#include <algorithm>
#include <cmath>

namespace zelto::chat {

std::uint32_t reconnect_jitter(std::chrono::system_clock::time_point now) {
  const auto since_epoch =
      std::chrono::duration_cast<std::chrono::nanoseconds>(now.time_since_epoch());
  // In C++ the remainder of a negative count is negative too, and the unsigned cast would make it
  // huge.
  if (since_epoch.count() < 0) return 0;
  const auto subsecond = since_epoch.count() % 1'000'000'000;
  return static_cast<std::uint32_t>(subsecond % 500);
}

std::chrono::nanoseconds reconnect_wait(std::chrono::nanoseconds delay, std::uint32_t jitter) {
  const double seconds = static_cast<double>(delay.count()) / 1e9;
  // For a 4 s delay, jitter 0 waits 3 s and jitter 250 exactly 4 s.
  const double wait = seconds * (0.75 + static_cast<double>(jitter) / 1000.0);
  return std::chrono::nanoseconds(std::llround(wait * 1e9));
}

std::chrono::nanoseconds reconnect_next_delay(std::chrono::nanoseconds delay,
                                              std::chrono::nanoseconds max) {
  // Compared before doubling, so a delay near the type's end cannot overflow.
  if (delay > max / 2) return max;
  return std::min(delay * 2, max);
}

}  // namespace zelto::chat
