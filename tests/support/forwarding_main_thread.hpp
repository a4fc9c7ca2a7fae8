#pragma once
// A main thread for the shell harnesses: each posted job goes to the harness's own queue, which
// the harness runs while it waits for an answer.

#include <functional>
#include <utility>

#include "core/runtime/main_thread.hpp"

namespace zelto::desktop {

class ForwardingMainThread final : public core::MainThread {
 public:
  explicit ForwardingMainThread(std::function<void(std::function<void()>)> queue)
      : queue_(std::move(queue)) {}

  void post(std::function<void()> fn) override { queue_(std::move(fn)); }

 private:
  std::function<void(std::function<void()>)> queue_;
};

}  // namespace zelto::desktop
