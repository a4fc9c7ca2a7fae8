#pragma once
// The main window "main": its web view, created hidden and centred at the configured size
// (or where the user last left it), shown only through show(). The window's close request
// follows the close rule it is given.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "desktop/base/app_config.hpp"
#include "desktop/base/gobject_ptr.hpp"
#include "desktop/settings/window_state.hpp"

typedef struct _GtkApplication GtkApplication;
typedef struct _GtkWindow GtkWindow;
typedef struct _WebKitWebView WebKitWebView;

namespace zelto::desktop {

// Asked on each close request: true hides the window instead of closing it (the tray setting).
using HideOnClose = std::function<bool()>;

class MainWindow {
 public:
  // Takes a reference on `view` and puts it in a new hidden window of `app`. The geometry
  // saved for the window's label in `state_file` is applied; the file is rewritten when the
  // window closes and on save_state().
  MainWindow(GtkApplication* app, const WindowConfig& config, WebKitWebView* view,
             std::filesystem::path state_file, HideOnClose hide_on_close);
  ~MainWindow();
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  // shell_show_main: unminimise, show, focus; each step runs whatever the one before did.
  void show();
  bool visible() const;
  // Writes the window's current geometry into the state file.
  void save_state();

  const std::string& label() const { return label_; }
  // Null once the window has closed.
  GtkWindow* window() const { return window_; }
  WebKitWebView* view() const { return view_.get(); }

  struct Signals;

 private:
  void remember_geometry();

  std::string label_;
  GtkWindow* window_ = nullptr;
  gobject_ptr<WebKitWebView> view_;
  std::filesystem::path state_file_;
  HideOnClose hide_on_close_;
  WindowGeometry geometry_;
  bool have_geometry_ = false;
};

}  // namespace zelto::desktop
