/*
 * Shows notifications through the desktop's notification service and reports clicks on them. show
 * starts a chain of asynchronous D-Bus calls: who owns the service name, what that owner can do,
 * then Notify to it. A ShowJob is handed from callback to callback, and on_notified records the id
 * received; on_action looks a signal up in those records and passes the caller's own id to
 * on_default. The State is shared by the object and the jobs in flight, so a late reply still
 * finds it after the object is gone.
 */
#include "desktop/notify/dbus_notifications.hpp"

#include <gio/gio.h>

#include <algorithm>
#include <deque>
#include <string>
#include <utility>

#include "core/base/log.hpp"
#include "desktop/base/folders.hpp"
#include "desktop/base/gobject_ptr.hpp"
#include "desktop/notify/notify_markup.hpp"
#include "desktop/notify/notify_sink.hpp"
#include "desktop/notify/notify_texts.hpp"

namespace zelto::desktop {

namespace {

constexpr const char* notifications_path = "/org/freedesktop/Notifications";
constexpr const char* default_action = "default";
// Per call: the three calls of one show can wait 3 x 5000 ms, 15 seconds in all.
constexpr int call_timeout_ms = 5000;

// One notification the service took: its id there, under the owner that gave it.
struct Shown {
  std::string owner;
  std::uint32_t daemon_id = 0;
  std::uint32_t sink_id = 0;
};

}  // namespace

// Held by shared_ptr in the object and in each job; the signal and name callbacks get a plain
// pointer instead, which is why the destructor has to detach them.
struct DbusNotifications::State {
  gobject_ptr<GDBusConnection> bus;
  std::function<void(std::uint32_t)> on_default;
  std::string owner;  // the name's current owner; empty while it has none
  std::deque<Shown> shown;
  guint watch = 0;
  guint subscription = 0;
  bool closed = false;
};

namespace {

using State = DbusNotifications::State;

// One show request on its way. Each callback takes ownership and either releases it into the next
// call or lets it be freed, so an early return leaks nothing.
struct ShowJob {
  std::shared_ptr<State> state;
  std::uint32_t sink_id = 0;
  Notification notification;
  bool arabic = true;
  std::string owner;
};

// Logs the kind of notification but not its title or body.
void log_failure(const ShowJob& job, const GError* error) {
  core::log::info("qz_desktop",
                  job.notification.call ? "could not show a call notification"
                                        : "could not show a notification",
                  {{"error", error ? error->message : "no notification service"}});
}

// The reply, or null once the failure is logged.
gvariant_ptr finish_call(GObject* source, GAsyncResult* result, const ShowJob& job) {
  GError* raw_error = nullptr;
  gvariant_ptr reply(g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &raw_error));
  const gerror_ptr error(raw_error);
  if (!reply) log_failure(job, error.get());
  return reply;
}

GVariant* notify_arguments(const ShowJob& job, bool body_markup) {
  const auto& texts = notify_texts(job.arabic);
  // A service with body-markup parses the body, so a plain < or & has to be escaped; one without
  // it would show the escapes as text.
  const auto body =
      body_markup ? notify_escape_markup(job.notification.body) : job.notification.body;
  const std::string desktop_entry(app_identifier);
  GVariantBuilder actions;
  g_variant_builder_init(&actions, G_VARIANT_TYPE("as"));
  // Actions go in pairs of id and label. The id "default" is the one sent when the notification
  // itself is clicked.
  g_variant_builder_add(&actions, "s", default_action);
  g_variant_builder_add(&actions, "s", std::string(texts.app_name).c_str());
  GVariantBuilder hints;
  g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
  g_variant_builder_add(&hints, "{sv}", "desktop-entry",
                        g_variant_new_string(desktop_entry.c_str()));
  if (job.notification.sound) {
    g_variant_builder_add(&hints, "{sv}", "sound-name", g_variant_new_string(message_sound_name));
  } else {
    g_variant_builder_add(&hints, "{sv}", "suppress-sound", g_variant_new_boolean(TRUE));
  }
  // The 0 asks for a new notification instead of replacing one, and -1 leaves the timeout to the
  // service. The result is floating, and the D-Bus call takes it over.
  return g_variant_new("(susssasa{sv}i)", std::string(texts.app_name).c_str(), 0u, "",
                       job.notification.title.c_str(), body.c_str(), &actions, &hints, -1);
}

void on_notified(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<ShowJob> job(static_cast<ShowJob*>(data));
  const gvariant_ptr reply = finish_call(source, result, *job);
  if (!reply) return;
  guint32 daemon_id = 0;
  g_variant_get(reply.get(), "(u)", &daemon_id);
  auto& shown = job->state->shown;
  // At the cap the oldest record goes, and a click on that notification then finds nothing and is
  // ignored.
  if (shown.size() >= notify_queue_max) shown.pop_front();
  shown.push_back(Shown{job->owner, daemon_id, job->sink_id});
}

bool lists_body_markup(GVariant* reply) {
  const gvariant_ptr list(g_variant_get_child_value(reply, 0));
  gsize count = 0;
  // The vector is ours, the strings in it the variant's.
  const std::unique_ptr<const gchar*, GFree> names(g_variant_get_strv(list.get(), &count));
  return std::any_of(names.get(), names.get() + count,
                     [](const gchar* name) { return std::string_view(name) == "body-markup"; });
}

void on_capabilities(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<ShowJob> job(static_cast<ShowJob*>(data));
  const gvariant_ptr reply = finish_call(source, result, *job);
  if (!reply) return;
  const bool body_markup = lists_body_markup(reply.get());
  // The object may have been destroyed while the call was out; the chain then ends here without
  // showing anything.
  if (job->state->closed) return;
  // Read out before the call: arguments are evaluated in no fixed order, and job.release() empties
  // the pointer.
  GDBusConnection* bus = job->state->bus.get();
  GVariant* arguments = notify_arguments(*job, body_markup);
  const std::string owner = job->owner;
  g_dbus_connection_call(bus, owner.c_str(), notifications_path, notifications_name, "Notify",
                         arguments, G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, call_timeout_ms,
                         nullptr, on_notified, job.release());
}

void on_name_owner(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<ShowJob> job(static_cast<ShowJob*>(data));
  const gvariant_ptr reply = finish_call(source, result, *job);
  if (!reply) return;
  const gchar* owner = nullptr;
  // &s lends a string that belongs to the reply, hence the copy into the job.
  g_variant_get(reply.get(), "(&s)", &owner);
  job->owner = owner;
  if (job->state->closed) return;
  // Asked of this owner alone, so the answer and the id it gives belong together.
  GDBusConnection* bus = job->state->bus.get();
  const std::string unique_owner = job->owner;
  g_dbus_connection_call(bus, unique_owner.c_str(), notifications_path, notifications_name,
                         "GetCapabilities", nullptr, G_VARIANT_TYPE("(as)"), G_DBUS_CALL_FLAGS_NONE,
                         call_timeout_ms, nullptr, on_capabilities, job.release());
}

void on_action(GDBusConnection*, const gchar* sender, const gchar*, const gchar*, const gchar*,
               GVariant* parameters, gpointer data) {
  auto* state = static_cast<State*>(data);
  if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(us)"))) return;
  guint32 daemon_id = 0;
  const gchar* action = nullptr;
  g_variant_get(parameters, "(u&s)", &daemon_id, &action);
  if (std::string_view(action) != default_action) return;
  // Anyone on the bus may send this signal; only the service's current owner speaks for it.
  if (sender == nullptr || state->owner.empty() || state->owner != sender) return;
  // Ids are unique only within one service instance. If owner :1.5 gave id 3 and its successor
  // :1.9 also gives 3, a signal from :1.9 matches just the second record.
  auto found = std::find_if(state->shown.begin(), state->shown.end(), [&](const Shown& shown) {
    return shown.daemon_id == daemon_id && shown.owner == sender;
  });
  if (found == state->shown.end() || !state->on_default) return;
  state->on_default(found->sink_id);
}

void on_owner(GDBusConnection*, const gchar*, const gchar* owner, gpointer data) {
  static_cast<State*>(data)->owner = owner;
}

void on_no_owner(GDBusConnection*, const gchar*, gpointer data) {
  static_cast<State*>(data)->owner.clear();
}

}  // namespace

DbusNotifications::DbusNotifications(GDBusConnection* bus,
                                     std::function<void(std::uint32_t)> on_default)
    : state_(std::make_shared<State>()) {
  state_->bus = gobject_ref(bus);
  state_->on_default = std::move(on_default);
  state_->watch =
      g_bus_watch_name_on_connection(bus, notifications_name, G_BUS_NAME_WATCHER_FLAGS_NONE,
                                     on_owner, on_no_owner, state_.get(), nullptr);
  state_->subscription = g_dbus_connection_signal_subscribe(
      bus, nullptr, notifications_name, "ActionInvoked", notifications_path, nullptr,
      G_DBUS_SIGNAL_FLAGS_NONE, on_action, state_.get(), nullptr);
}

// Calls still in flight keep the state (and the bus reference) until they return.
DbusNotifications::~DbusNotifications() {
  // Detached first, so that neither callback is left with a pointer to a state that may be freed
  // right after.
  g_dbus_connection_signal_unsubscribe(state_->bus.get(), state_->subscription);
  g_bus_unwatch_name(state_->watch);
  state_->on_default = nullptr;
  // Jobs in flight check this before their next call; a Notify already sent just has its id
  // recorded.
  state_->closed = true;
}

void DbusNotifications::show(std::uint32_t sink_id, const Notification& notification, bool arabic) {
  // The job copies the notification, so the caller may drop it at once; the owner is filled in by
  // on_name_owner.
  auto job = std::make_unique<ShowJob>(ShowJob{state_, sink_id, notification, arabic, {}});
  // Asking for the owner does not start a service: when none runs the call fails, which is logged,
  // and nothing is shown.
  g_dbus_connection_call(
      state_->bus.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
      "GetNameOwner", g_variant_new("(s)", notifications_name), G_VARIANT_TYPE("(s)"),
      G_DBUS_CALL_FLAGS_NONE, call_timeout_ms, nullptr, on_name_owner, job.release());
}

}  // namespace zelto::desktop
