#pragma once
// The call window's shared state: at most one payload waiting for a new call view to take it.
// It keeps no mode and no window; the window is found through the shell by its label. The lock
// is held only to swap the payload.

#include <mutex>
#include <optional>
#include <utility>

#include "desktop/call/call_window_payload.hpp"

namespace zelto::desktop {

class CallWindow {
 public:
  // Replaces (and drops) a payload still waiting.
  void store(CallWindowPayload payload) {
    std::lock_guard lock(mutex_);
    pending_ = std::move(payload);
  }

  // Hands the waiting payload over once, leaving nothing.
  std::optional<CallWindowPayload> take() {
    std::lock_guard lock(mutex_);
    return std::exchange(pending_, std::nullopt);
  }

 private:
  std::mutex mutex_;
  std::optional<CallWindowPayload> pending_;
};

}  // namespace zelto::desktop
