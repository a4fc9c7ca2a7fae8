#pragma once
// The throttle of progress events of one transfer: the first report and forced ones always go,
// others at most once per 100 ms of the monotonic clock.

#include <chrono>
#include <mutex>
#include <optional>

#include "core/runtime/clock.hpp"

namespace zelto::core {

inline constexpr std::chrono::milliseconds progress_interval{100};

class ProgressThrottle {
 public:
  explicit ProgressThrottle(const Clock& clock) : clock_(clock) {}

  // Whether a progress event may go now; a due call records the time.
  bool due(bool forced);

 private:
  const Clock& clock_;
  std::mutex mutex_;
  std::optional<Clock::steady_time> last_;
};

}  // namespace zelto::core
