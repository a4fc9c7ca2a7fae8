/*
 * Builds one GTK window around a web view and drives it for the call code. window_ decides whether
 * the window exists: create() sets it, the "destroy" signal clears it, and methods that act on the
 * window fail while it is null, except destroy(). exists_ follows it as an atomic for other
 * threads. GTK signals come in through Signals, which passes close requests and minimise changes
 * to shell_on_window_event and a gained focus to the focused callback. Once the window is gone,
 * create() can make another.
 */
#include "desktop/window/call_window_host.hpp"

#include <utility>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "desktop/call/callwin.hpp"
#include "desktop/window/window_operations.hpp"

namespace zelto::desktop {
namespace {

ShellResult no_window() { return core::fail(std::string("there is no call window")); }

// GDK gives monitor geometry in application pixels, so origin and size are multiplied by the
// scale: 1920 x 1080 at scale 2 becomes 3840 x 2160.
MonitorArea physical_area(GdkMonitor* monitor) {
  GdkRectangle r;
  gdk_monitor_get_geometry(monitor, &r);
  const int scale = gdk_monitor_get_scale_factor(monitor);
  return {r.x * scale, r.y * scale, r.width * scale, r.height * scale, static_cast<double>(scale)};
}

// The monitor the window is on, or the primary one; null when the display knows neither.
GdkMonitor* monitor_of(GtkWindow* window) {
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window));
  GdkWindow* gdk_window = gtk_widget_get_window(GTK_WIDGET(window));
  GdkMonitor* monitor =
      gdk_window != nullptr ? gdk_display_get_monitor_at_window(display, gdk_window) : nullptr;
  return monitor != nullptr ? monitor : gdk_display_get_primary_monitor(display);
}

}  // namespace

// GTK callbacks as static functions, nested so that they reach the host's private fields; `data`
// is the host given when the signal was connected.
struct CallWindowHost::Signals {
  static gboolean on_delete(GtkWidget*, GdkEvent*, gpointer data) {
    auto* self = static_cast<CallWindowHost*>(data);
    // TRUE stops GTK's own handling, which would destroy the window, so the hook's answer decides
    // whether it stays.
    return shell_on_window_event(*self, CallWindowEvent::close_requested) ? TRUE : FALSE;
  }

  static gboolean on_state(GtkWidget*, GdkEventWindowState* event, gpointer data) {
    // The mask tells what changed, not the new state, so minimising and restoring both arrive here
    // as `resized`; other state changes are dropped.
    if ((event->changed_mask & GDK_WINDOW_STATE_ICONIFIED) != 0) {
      shell_on_window_event(*static_cast<CallWindowHost*>(data), CallWindowEvent::resized);
    }
    return FALSE;
  }

  static void on_active_changed(GObject* window, GParamSpec*, gpointer data) {
    auto* self = static_cast<CallWindowHost*>(data);
    // The property notifies on losing the focus as well, so the current value is checked and only
    // a gain is passed on.
    if (gtk_window_is_active(GTK_WINDOW(window)) && self->parts_.focused) self->parts_.focused();
  }

  // Runs however the window comes to be destroyed, so window_ never keeps pointing at a widget
  // that is gone.
  static void on_destroy(GtkWidget*, gpointer data) {
    auto* self = static_cast<CallWindowHost*>(data);
    self->window_ = nullptr;
    self->exists_.store(false);
  }
};

CallWindowHost::CallWindowHost(CallWindowHostParts parts) : parts_(std::move(parts)) {}

CallWindowHost::~CallWindowHost() {
  if (window_ != nullptr) {
    // Disconnected first, so that destroying the window does not call back into a host that is
    // itself being destroyed.
    g_signal_handlers_disconnect_by_data(window_, this);
    gtk_widget_destroy(GTK_WIDGET(window_));
  }
}

ShellResult CallWindowHost::create(const CallWindowAttributes& attributes) {
  if (window_ != nullptr) {
    return core::fail("a window labelled " + attributes.label + " exists already");
  }
  // Made before the window, so a failure here leaves nothing to undo.
  gobject_ptr<WebKitWebView> view = parts_.make_view(attributes.label);
  if (!view) return core::fail(std::string("the call window's web view could not be made"));

  auto* window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  gtk_window_set_title(window, attributes.title.c_str());
  gtk_window_set_default_size(window, attributes.width, attributes.height);
  GdkGeometry minimum{};
  minimum.min_width = attributes.min_width;
  minimum.min_height = attributes.min_height;
  gtk_window_set_geometry_hints(window, nullptr, &minimum, GDK_HINT_MIN_SIZE);
  gtk_window_set_resizable(window, attributes.resizable ? TRUE : FALSE);
  gtk_window_set_decorated(window, attributes.decorations ? TRUE : FALSE);
  gtk_window_set_keep_above(window, attributes.always_on_top ? TRUE : FALSE);
  gtk_window_set_focus_on_map(window, attributes.focus ? TRUE : FALSE);
  const auto& c = attributes.background;
  // Bytes become fractions, 51 giving 0.2, and the same colour goes to both the window and the
  // view, so neither shows its default before the page draws.
  const Rgba colour{c[0] / 255.0, c[1] / 255.0, c[2] / 255.0, c[3] / 255.0};
  set_window_colour(window, colour);
  const GdkRGBA view_colour{colour.red, colour.green, colour.blue, colour.alpha};
  webkit_web_view_set_background_color(view.get(), &view_colour);
  if (parts_.app != nullptr) gtk_application_add_window(parts_.app, window);

  // The container takes its own reference, which keeps the view alive after the local pointer goes
  // at the end of this method.
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view.get()));
  gtk_widget_show(GTK_WIDGET(view.get()));
  if (attributes.focus) gtk_widget_grab_focus(GTK_WIDGET(view.get()));
  g_signal_connect(window, "delete-event", G_CALLBACK(Signals::on_delete), this);
  g_signal_connect(window, "window-state-event", G_CALLBACK(Signals::on_state), this);
  g_signal_connect(window, "notify::is-active", G_CALLBACK(Signals::on_active_changed), this);
  g_signal_connect(window, "destroy", G_CALLBACK(Signals::on_destroy), this);
  // Realised now, so that the monitor it is on can be asked before it is shown.
  gtk_widget_realize(GTK_WIDGET(window));
  // Set before the window is shown and the page loaded, so that code run by either already finds
  // the window existing.
  window_ = window;
  width_ = attributes.width;
  height_ = attributes.height;
  exists_.store(true);
  if (attributes.visible) gtk_widget_show(GTK_WIDGET(window));
  webkit_web_view_load_uri(view.get(), parts_.page_url(attributes.page_query).c_str());
  return {};
}

// Does not look at window_: success means that the name was valid and the event was handed to
// emit_to, not that a page received it.
ShellResult CallWindowHost::emit(std::string_view event, std::string payload_json) {
  if (!event_name_valid(event)) return core::fail("invalid event name " + std::string(event));
  parts_.emit_to(std::string(call_window_label), std::string(event),
                 RawJson::from_writer(std::move(payload_json)));
  return {};
}

ShellResult CallWindowHost::set_always_on_top(bool on) {
  if (window_ == nullptr) return no_window();
  gtk_window_set_keep_above(window_, on ? TRUE : FALSE);
  return {};
}

ShellResult CallWindowHost::set_inner_size(int width, int height) {
  if (window_ == nullptr) return no_window();
  gtk_window_resize(window_, width, height);
  // Kept for centre(), which may run before GTK has applied the new size.
  width_ = width;
  height_ = height;
  return {};
}

// Has three outcomes: an error without a window, an empty optional when the window is unrealised
// or its monitor unknown, and otherwise the area in physical pixels. Unlike monitor_of, it does
// not fall back to the primary monitor.
core::Result<std::optional<MonitorArea>, std::string> CallWindowHost::current_monitor() {
  if (window_ == nullptr) return core::fail(std::string("there is no call window"));
  GdkWindow* gdk_window = gtk_widget_get_window(GTK_WIDGET(window_));
  if (gdk_window == nullptr) return std::optional<MonitorArea>();
  GdkMonitor* monitor =
      gdk_display_get_monitor_at_window(gtk_widget_get_display(GTK_WIDGET(window_)), gdk_window);
  if (monitor == nullptr) return std::optional<MonitorArea>();
  return std::optional<MonitorArea>(physical_area(monitor));
}

// Needs no call window, as it asks the default display; a missing display or primary monitor gives
// an empty optional, not an error.
core::Result<std::optional<MonitorArea>, std::string> CallWindowHost::primary_monitor() {
  GdkDisplay* display = gdk_display_get_default();
  GdkMonitor* monitor = display != nullptr ? gdk_display_get_primary_monitor(display) : nullptr;
  if (monitor == nullptr) return std::optional<MonitorArea>();
  return std::optional<MonitorArea>(physical_area(monitor));
}

ShellResult CallWindowHost::set_position(int x, int y) {
  if (window_ == nullptr) return no_window();
  gtk_window_move(window_, x, y);
  return {};
}

ShellResult CallWindowHost::centre() {
  if (window_ == nullptr) return no_window();
  GdkMonitor* monitor = monitor_of(window_);
  // With no monitor to centre on, the window stays where it is and the call still succeeds.
  if (monitor == nullptr) return {};
  GdkRectangle r;
  gdk_monitor_get_geometry(monitor, &r);
  // Both sides are in application pixels, so the scale is left out here. For a monitor at x 1920,
  // 1920 wide, and a window 400 wide, x is 1920 + 1520 / 2 = 2680.
  gtk_window_move(window_, r.x + (r.width - width_) / 2, r.y + (r.height - height_) / 2);
  return {};
}

ShellResult CallWindowHost::show() {
  if (window_ == nullptr) return no_window();
  gtk_widget_show(GTK_WIDGET(window_));
  return {};
}

// A window still marked minimised here is one whose minimise is being undone (every minimise
// is), its map sent but not yet seen back: presented now, it is mapped before it is focused, where
// waiting for the mark to clear left it without the focus.
ShellResult CallWindowHost::set_focus() {
  if (window_ == nullptr) return no_window();
  // Presenting would also show a hidden window, so a hidden one is left alone and the call
  // succeeds.
  if (!gtk_widget_get_visible(GTK_WIDGET(window_))) return {};
  gtk_window_present(window_);
  return {};
}

ShellResult CallWindowHost::destroy() {
  if (window_ == nullptr) return {};
  // Destroyed, not closed: the close rule of this window is never asked.
  gtk_widget_destroy(GTK_WIDGET(window_));
  return {};
}

core::Result<bool, std::string> CallWindowHost::is_minimised() {
  if (window_ == nullptr) return core::fail(std::string("there is no call window"));
  GdkWindow* gdk_window = gtk_widget_get_window(GTK_WIDGET(window_));
  // Without a GDK window there is no state to read, and the answer is "not minimised".
  if (gdk_window == nullptr) return false;
  return (gdk_window_get_state(gdk_window) & GDK_WINDOW_STATE_ICONIFIED) != 0;
}

ShellResult CallWindowHost::unminimise() {
  if (window_ == nullptr) return no_window();
  gtk_window_deiconify(window_);
  return {};
}

bool event_name_valid(std::string_view event) {
  if (event.empty()) return false;
  for (char c : event) {
    // Compared as ASCII ranges, so the locale has no say: "call:state/1" passes, while "call
    // state" and "call.state" are refused.
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!plain && c != '-' && c != '/' && c != ':' && c != '_') return false;
  }
  return true;
}

}  // namespace zelto::desktop
