/*
 * Holds the main window and carries its geometry from one run to the next. The constructor applies
 * what the state file has for the label, the configure and state signals keep geometry_ up to
 * date, and save_state() writes it back, also on a close request. Handlers and methods share
 * window_, which turns null when GTK destroys the window.
 */
#include "desktop/window/main_window.hpp"

#include <algorithm>
#include <utility>
#include <vector>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "core/base/log.hpp"

namespace zelto::desktop {

namespace {

constexpr std::string_view log_target = "zelto::desktop::window";

// Uses GDK's application pixels, the same units as the saved position it is compared with; without
// a display the list is empty.
std::vector<ScreenArea> monitor_areas() {
  std::vector<ScreenArea> areas;
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr) return areas;
  for (int i = 0, n = gdk_display_get_n_monitors(display); i < n; ++i) {
    GdkRectangle r;
    gdk_monitor_get_geometry(gdk_display_get_monitor(display, i), &r);
    areas.push_back({r.x, r.y, r.width, r.height});
  }
  return areas;
}

}  // namespace

struct MainWindow::Signals {
  static gboolean on_delete(GtkWidget*, GdkEvent*, gpointer data) {
    auto* self = static_cast<MainWindow*>(data);
    // With no close rule given, the window simply closes.
    if (self->hide_on_close_ && self->hide_on_close_()) {
      // Saved before hiding, because remember_geometry() ignores a hidden window.
      self->save_state();
      gtk_widget_hide(GTK_WIDGET(self->window_));
      return TRUE;  // refuse the close
    }
    // The last point at which the window can still be measured, as FALSE lets GTK go on to destroy
    // it.
    self->save_state();
    return FALSE;
  }

  static gboolean on_configure(GtkWidget*, GdkEvent*, gpointer data) {
    static_cast<MainWindow*>(data)->remember_geometry();
    return FALSE;
  }

  static gboolean on_state(GtkWidget*, GdkEventWindowState* event, gpointer data) {
    auto* self = static_cast<MainWindow*>(data);
    // These flags make remember_geometry() skip sizes that belong to the maximized or fullscreen
    // state.
    self->geometry_.maximized = (event->new_window_state & GDK_WINDOW_STATE_MAXIMIZED) != 0;
    self->geometry_.fullscreen = (event->new_window_state & GDK_WINDOW_STATE_FULLSCREEN) != 0;
    return FALSE;
  }

  static void on_destroy(GtkWidget*, gpointer data) {
    auto* self = static_cast<MainWindow*>(data);
    self->window_ = nullptr;
  }
};

MainWindow::MainWindow(GtkApplication* app, const WindowConfig& config, WebKitWebView* view,
                       std::filesystem::path state_file, HideOnClose hide_on_close)
    : label_(config.label),
      view_(gobject_ref(view)),
      state_file_(std::move(state_file)),
      hide_on_close_(std::move(hide_on_close)) {
  auto* widget = gtk_application_window_new(app);
  window_ = GTK_WINDOW(widget);
  gtk_window_set_title(window_, config.title.c_str());
  gtk_window_set_resizable(window_, config.resizable ? TRUE : FALSE);
  gtk_window_set_decorated(window_, config.decorations ? TRUE : FALSE);

  GdkGeometry minimum{};
  minimum.min_width = config.min_width;
  minimum.min_height = config.min_height;
  gtk_window_set_geometry_hints(window_, nullptr, &minimum, GDK_HINT_MIN_SIZE);

  auto saved = read_window_states(state_file_);
  auto it = saved.find(label_);
  if (window_state_kept(label_) && it != saved.end()) {
    const auto& g = it->second;
    // A saved size below the configured minimum is raised to it: 300 saved with a minimum of 400
    // gives 400.
    gtk_window_set_default_size(window_, std::max(g.width, config.min_width),
                                std::max(g.height, config.min_height));
    // A saved position may lie on a monitor that is no longer there; the window is then centred
    // but keeps its saved size.
    if (geometry_on_screen(g, monitor_areas())) {
      gtk_window_move(window_, g.x, g.y);
    } else {
      gtk_window_set_position(window_, GTK_WIN_POS_CENTER);
    }
    // Size and position are set first, so that leaving the maximized or fullscreen state has them
    // to return to.
    if (g.maximized) gtk_window_maximize(window_);
    if (g.fullscreen) gtk_window_fullscreen(window_);
    // Kept as the starting value, so a window closed while still maximized writes back its earlier
    // normal size.
    geometry_ = g;
    have_geometry_ = true;
  } else {
    gtk_window_set_default_size(window_, config.width, config.height);
    if (config.centred) gtk_window_set_position(window_, GTK_WIN_POS_CENTER);
  }

  gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_.get()));
  gtk_widget_show(GTK_WIDGET(view_.get()));  // the window itself stays hidden

  g_signal_connect(window_, "delete-event", G_CALLBACK(Signals::on_delete), this);
  g_signal_connect(window_, "configure-event", G_CALLBACK(Signals::on_configure), this);
  g_signal_connect(window_, "window-state-event", G_CALLBACK(Signals::on_state), this);
  g_signal_connect(window_, "destroy", G_CALLBACK(Signals::on_destroy), this);
}

MainWindow::~MainWindow() {
  if (window_ != nullptr) {
    // With the handlers gone, nothing is saved during teardown; geometry that should last must go
    // through save_state() before.
    g_signal_handlers_disconnect_by_data(window_, this);
    gtk_widget_destroy(GTK_WIDGET(window_));
  }
}

void MainWindow::show() {
  if (window_ == nullptr) return;
  gtk_window_deiconify(window_);
  gtk_widget_show(GTK_WIDGET(window_));
  gtk_window_present(window_);
}

bool MainWindow::visible() const {
  return window_ != nullptr && gtk_widget_get_visible(GTK_WIDGET(window_));
}

void MainWindow::remember_geometry() {
  // A hidden window may report a position it will not come back to, so the last one seen while
  // visible stands.
  if (window_ == nullptr || !gtk_widget_get_visible(GTK_WIDGET(window_))) return;
  // Maximized and fullscreen sizes are not the ones to come back to.
  if (geometry_.maximized || geometry_.fullscreen) return;
  gtk_window_get_size(window_, &geometry_.width, &geometry_.height);
  gtk_window_get_position(window_, &geometry_.x, &geometry_.y);
  have_geometry_ = true;
}

void MainWindow::save_state() {
  if (!window_state_kept(label_)) return;
  remember_geometry();
  // Nothing was ever measured or loaded, so the file is left as it is instead of gaining an entry
  // of defaults.
  if (!have_geometry_) return;
  // Read again so that the entries of other labels survive the rewrite.
  auto states = read_window_states(state_file_);
  states[label_] = geometry_;
  // A failed write is only logged, so it cannot hold up a close.
  if (auto written = write_window_states(state_file_, states); !written) {
    core::log::info(log_target, "could not save the window state", {{"error", written.error()}});
  }
}

}  // namespace zelto::desktop
