#pragma once
// The shell's window and web-view operations a page may be granted: show, focus, title,
// fullscreen, maximize, colours, zoom and so on. The grant check happens before these run.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/error.hpp"

typedef struct _GtkWindow GtkWindow;
typedef struct _WebKitWebView WebKitWebView;

namespace zelto::desktop {

struct Rgba {
  double red = 0, green = 0, blue = 0, alpha = 1;  // 0..1
};

// A colour as the page gives it: a CSS colour text, or [r, g, b] / [r, g, b, a] with 0..255
// integers.
std::optional<Rgba> read_colour(const nlohmann::json& value);

// GTK 3 colours a window through style sheets; one provider per window, replaced on each call.
void set_window_colour(GtkWindow* window, const Rgba& colour);

// Runs a "window:..." or "webview:..." operation on the window holding `view`. Null result
// for operations without an answer; nullopt when `operation` is not one of these.
std::optional<core::Result<nlohmann::json, std::string>> run_window_operation(
    WebKitWebView* view, std::string_view operation, const nlohmann::json& args);

}  // namespace zelto::desktop
