/*
 * Joins the sink and the session bus in both directions, with Parts as the state they share. Shows
 * go out through a closure posted to the main thread; clicks come back through the
 * DbusNotifications callback to notify_open_chat. A click does nothing until attach has supplied
 * the sink.
 */
#include "desktop/notify/notify_service.hpp"

#include <gio/gio.h>

#include <utility>

#include "core/base/log.hpp"
#include "desktop/base/glib_main_thread.hpp"
#include "desktop/base/gobject_ptr.hpp"
#include "desktop/notify/dbus_notifications.hpp"
#include "desktop/notify/notify_open_chat.hpp"

namespace zelto::desktop {

// Touched on the main thread only, after construction.
struct NotifyService::Parts {
  std::unique_ptr<DbusNotifications> dbus;
  std::weak_ptr<NotifySink> sink;  // the sink holds the service, not the other way round
};

NotifyService::NotifyService(const EnvLookup& env, std::function<void()> show_main, EventEmit emit)
    : parts_(std::make_shared<Parts>()) {
  // Without an address GIO would try to start a bus of its own.
  if (!env || env("DBUS_SESSION_BUS_ADDRESS") == nullptr) {
    core::log::info("qz_desktop", "no session bus: desktop notifications are off");
    return;
  }
  GError* raw_error = nullptr;
  const gobject_ptr<GDBusConnection> bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &raw_error));
  // Wrapped only now, after the call above has had its chance to set raw_error.
  const gerror_ptr error(raw_error);
  if (!bus) {
    core::log::info("qz_desktop", "no session bus: desktop notifications are off",
                    {{"error", error ? error->message : "no bus"}});
    return;
  }
  // Parts owns dbus, which receives the callback, so a strong pointer here could keep Parts alive
  // through itself.
  std::weak_ptr<Parts> weak = parts_;
  parts_->dbus = std::make_unique<DbusNotifications>(
      bus.get(),
      [weak, show_main = std::move(show_main), emit = std::move(emit)](std::uint32_t id) {
        auto parts = weak.lock();
        if (!parts) return;
        if (auto sink = parts->sink.lock()) notify_open_chat(*sink, id, show_main, emit);
      });
}

NotifyService::~NotifyService() = default;

NotifyShowFn NotifyService::show_function() {
  std::weak_ptr<Parts> weak = parts_;
  return [weak](std::uint32_t id, Notification notification) {
    post_to_main([weak, id, notification = std::move(notification)] {
      // The service may be gone by the time the posted task runs, and dbus stays null when there
      // was no bus.
      auto parts = weak.lock();
      if (!parts || !parts->dbus) return;
      auto sink = parts->sink.lock();
      // Arabic is the fallback when the sink or its state is absent, as in NotifyContext.
      const bool arabic = !sink || !sink->state() || sink->state()->arabic;
      parts->dbus->show(id, notification, arabic);
    });
  };
}

void NotifyService::attach(const std::shared_ptr<NotifySink>& sink) { parts_->sink = sink; }

}  // namespace zelto::desktop
