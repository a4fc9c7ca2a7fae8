#pragma once
// Desktop notifications through the session bus's org.freedesktop.Notifications. Each one is
// sent to the name's owner of that moment with a "default" action; an ActionInvoked "default"
// counts only when it comes from the name's current owner for a notification it showed us in
// this run. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>

#include "desktop/notify/notify_decision.hpp"

typedef struct _GDBusConnection GDBusConnection;

namespace zelto::desktop {

inline constexpr const char* notifications_name = "org.freedesktop.Notifications";
inline constexpr const char* message_sound_name = "message-new-instant";

class DbusNotifications {
 public:
  // `on_default` gets the sink's id of the notification a person clicked.
  DbusNotifications(GDBusConnection* bus, std::function<void(std::uint32_t sink_id)> on_default);
  ~DbusNotifications();
  DbusNotifications(const DbusNotifications&) = delete;
  DbusNotifications& operator=(const DbusNotifications&) = delete;

  // Asks the service for its capabilities, then shows; a failure is logged.
  void show(std::uint32_t sink_id, const Notification& notification, bool arabic);

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace zelto::desktop
