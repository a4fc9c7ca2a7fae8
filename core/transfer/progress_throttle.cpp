/*
 * Decides under a lock whether a progress event may go; refused calls leave the recorded time
 * alone, so frequent calls cannot postpone the next event.
 */
#include "core/transfer/progress_throttle.hpp"

namespace zelto::core {

bool ProgressThrottle::due(bool forced) {
  const auto now = clock_.steady_now();
  std::lock_guard lock(mutex_);
  if (!forced && last_ && now - *last_ < progress_interval) return false;
  last_ = now;
  return true;
}

}  // namespace zelto::core
