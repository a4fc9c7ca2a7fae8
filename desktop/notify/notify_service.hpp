#pragma once
// The program's notifications end to end: the sink's shows are posted to the main thread and
// go to the session bus's notification service; a click on one opens its chat.

#include <functional>
#include <memory>

#include "desktop/base/event_emit.hpp"
#include "desktop/base/folders.hpp"
#include "desktop/notify/notify_sink.hpp"

namespace zelto::desktop {

class DbusNotifications;

class NotifyService {
 public:
  // Main thread. Without a session bus in `env` nothing is shown (and that is logged once).
  NotifyService(const EnvLookup& env, std::function<void()> show_main, EventEmit emit);
  ~NotifyService();

  // For the sink: posts each show to the main thread; safe from any thread.
  NotifyShowFn show_function();
  // The sink whose targets a click looks up; set once it is built.
  void attach(const std::shared_ptr<NotifySink>& sink);

  struct Parts;

 private:
  std::shared_ptr<Parts> parts_;
};

}  // namespace zelto::desktop
