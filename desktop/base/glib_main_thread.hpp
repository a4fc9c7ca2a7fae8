#pragma once
// The GUI main thread of the program: work posted to the GLib main context, run in posting
// order by the run loop.

#include <functional>

#include "core/runtime/main_thread.hpp"

namespace zelto::desktop {

// Queues `job` on the default main context; never runs it inline, never blocks.
void post_to_main(std::function<void()> job);

class GlibMainThread final : public core::MainThread {
 public:
  void post(std::function<void()> fn) override { post_to_main(std::move(fn)); }
};

}  // namespace zelto::desktop
