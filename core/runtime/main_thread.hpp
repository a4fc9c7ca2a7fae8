#pragma once
// The GUI main thread as the core sees it: somewhere to post work, never to block on. The
// desktop program implements it with the GLib main context; tests use ManualMainThread.

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <utility>

namespace zelto::core {

class MainThread {
 public:
  virtual ~MainThread() = default;
  // Queues `fn` to run on the main thread, in posting order. Callable from any thread; never
  // blocks and never runs `fn` inline.
  virtual void post(std::function<void()> fn) = 0;
};

// A main thread that runs queued work only when the test says so.
class ManualMainThread final : public MainThread {
 public:
  void post(std::function<void()> fn) override {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(fn));
  }

  // Runs the work queued before the call, in order, and returns how much ran. Work posted
  // while running waits for the next call, as on a real main loop.
  std::size_t run_pending() {
    std::deque<std::function<void()>> batch;
    {
      std::lock_guard lock(mutex_);
      batch.swap(queue_);
    }
    for (auto& fn : batch) fn();
    return batch.size();
  }

  std::size_t pending() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
  }

 private:
  mutable std::mutex mutex_;
  std::deque<std::function<void()>> queue_;
};

}  // namespace zelto::core
