/*
 * Carries out named window and web-view operations with JSON arguments, and sets window colours
 * through CSS. run_window_operation finds the window from the view, checks the arguments an
 * operation needs and then calls GTK. A bad argument becomes an error result, while an unknown
 * name becomes nullopt, so a caller can tell the two apart. Colours pass through read_colour into
 * Rgba, whichever form the page used.
 */
#include "desktop/window/window_operations.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>

#include "desktop/base/gobject_ptr.hpp"

namespace zelto::desktop {
namespace {

using nlohmann::json;
using Outcome = core::Result<json, std::string>;

GtkWindow* window_of(WebKitWebView* view) {
  // For a view that is in no window, GTK returns the topmost widget it does find, hence the type
  // check.
  GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(view));
  return GTK_IS_WINDOW(top) ? GTK_WINDOW(top) : nullptr;
}

bool is_maximized(GtkWindow* window) { return gtk_window_is_maximized(window); }

void toggle_maximize(GtkWindow* window) {
  if (is_maximized(window)) {
    gtk_window_unmaximize(window);
  } else {
    gtk_window_maximize(window);
  }
}

GdkRGBA to_gdk(const Rgba& c) { return GdkRGBA{c.red, c.green, c.blue, c.alpha}; }

void start_dragging(GtkWindow* window) {
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window));
  GdkSeat* seat = display ? gdk_display_get_default_seat(display) : nullptr;
  GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
  // Without a pointer device no drag starts, and the caller still answers with null.
  if (!pointer) return;
  gint x = 0;
  gint y = 0;
  gdk_device_get_position(pointer, nullptr, &x, &y);
  // The drag is begun as if button 1 were held at the pointer's present root position; outside an
  // event handler the time is GDK_CURRENT_TIME.
  gtk_window_begin_move_drag(window, 1, x, y, gtk_get_current_event_time());
}

}  // namespace

void set_window_colour(GtkWindow* window, const Rgba& colour) {
  constexpr const char* key = "zelto-background-provider";
  // The provider is kept on the window itself under this key, so later calls find it and reload it
  // instead of stacking another style sheet.
  auto* provider = static_cast<GtkCssProvider*>(g_object_get_data(G_OBJECT(window), key));
  GtkStyleContext* style = gtk_widget_get_style_context(GTK_WIDGET(window));
  if (!provider) {
    provider = gtk_css_provider_new();
    gtk_style_context_add_provider(style, GTK_STYLE_PROVIDER(provider),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    // Hands the reference from gtk_css_provider_new to the window, which drops it when the window
    // is finalised or the key is set again.
    g_object_set_data_full(G_OBJECT(window), key, provider, gobject_unref_notify);
  }
  GdkRGBA rgba = to_gdk(colour);
  glib_string text(gdk_rgba_to_string(&rgba));
  std::string css = std::string("window { background-color: ") + text.get() + "; }";
  gtk_css_provider_load_from_data(provider, css.c_str(), -1, nullptr);
}

std::optional<Rgba> read_colour(const json& value) {
  if (value.is_string()) {
    // GDK's parser takes names, hex forms and rgb() or rgba() texts; what it cannot read gives
    // nullopt.
    GdkRGBA parsed;
    if (!gdk_rgba_parse(&parsed, value.get_ref<const std::string&>().c_str())) return std::nullopt;
    return Rgba{parsed.red, parsed.green, parsed.blue, parsed.alpha};
  }
  if (!value.is_array() || value.size() < 3 || value.size() > 4) return std::nullopt;
  // Alpha starts at 255, so three numbers mean opaque: [255, 0, 51] becomes 1, 0, 0.2 with alpha
  // 1.
  double parts[4] = {0, 0, 0, 255};
  for (std::size_t i = 0; i < value.size(); ++i) {
    // Only whole numbers count; 12.0 is stored as a float and refuses the whole colour.
    if (!value[i].is_number_integer()) return std::nullopt;
    auto part = value[i].get<long long>();
    if (part < 0 || part > 255) return std::nullopt;
    parts[i] = static_cast<double>(part);
  }
  return Rgba{parts[0] / 255, parts[1] / 255, parts[2] / 255, parts[3] / 255};
}

// The outer optional says whether the name is known, the inner result whether the operation
// succeeded. `args` must be a JSON object, since value() throws on other types.
std::optional<Outcome> run_window_operation(WebKitWebView* view, std::string_view operation,
                                            const json& args) {
  if (operation == "webview:set_webview_zoom") {
    auto factor = args.find("factor");
    if (factor == args.end() || !factor->is_number() || factor->get<double>() <= 0) {
      return Outcome(core::fail(std::string("zoom factor must be a positive number")));
    }
    webkit_web_view_set_zoom_level(view, factor->get<double>());
    return Outcome(json(nullptr));
  }
  if (operation == "webview:set_webview_background_color") {
    // A missing "color" is read as null, which read_colour refuses, so it ends in the same error
    // as a malformed one.
    auto colour = read_colour(args.value("color", json()));
    if (!colour) return Outcome(core::fail(std::string("not a colour")));
    GdkRGBA rgba = to_gdk(*colour);
    webkit_web_view_set_background_color(view, &rgba);
    return Outcome(json(nullptr));
  }
  // The web-view operations are done by now, as they need no window; from here on one is required,
  // and its absence is reported even for an unknown "window:" name.
  if (!operation.starts_with("window:")) return std::nullopt;

  GtkWindow* window = window_of(view);
  if (!window) return Outcome(core::fail(std::string("the web view has no window")));

  if (operation == "window:show") {
    gtk_window_deiconify(window);
    gtk_widget_show(GTK_WIDGET(window));
    gtk_window_present(window);
  } else if (operation == "window:set_focus") {
    gtk_window_present(window);
  } else if (operation == "window:close") {
    // Sends a delete event from the main loop later, so the window's own close handler can still
    // refuse; null here means asked, not closed.
    gtk_window_close(window);
  } else if (operation == "window:minimize") {
    gtk_window_iconify(window);
  } else if (operation == "window:toggle_maximize" ||
             operation == "window:internal_toggle_maximize") {
    toggle_maximize(window);
  } else if (operation == "window:is_maximized") {
    return Outcome(json(is_maximized(window)));
  } else if (operation == "window:set_title") {
    auto title = args.find("title");
    if (title == args.end() || !title->is_string())
      return Outcome(core::fail(std::string("title must be text")));
    gtk_window_set_title(window, title->get_ref<const std::string&>().c_str());
  } else if (operation == "window:set_fullscreen") {
    auto on = args.find("fullscreen");
    if (on == args.end() || !on->is_boolean())
      return Outcome(core::fail(std::string("fullscreen must be a boolean")));
    if (on->get<bool>()) {
      gtk_window_fullscreen(window);
    } else {
      gtk_window_unfullscreen(window);
    }
  } else if (operation == "window:set_background_color") {
    auto colour = read_colour(args.value("color", json()));
    if (!colour) return Outcome(core::fail(std::string("not a colour")));
    set_window_colour(window, *colour);
  } else if (operation == "window:set_badge_count") {
    // GTK 3 has no application badge; the tray shows the unread state instead.
    return Outcome(core::fail(std::string("badge counts are not supported on this desktop")));
  } else if (operation == "window:start_dragging") {
    start_dragging(window);
  } else {
    // An unknown name under "window:" gets the same answer as one with another prefix.
    return std::nullopt;
  }
  // Shared by the branches that act without returning a value; it does not wait for the window
  // manager to carry out the request.
  return Outcome(json(nullptr));
}

}  // namespace zelto::desktop
