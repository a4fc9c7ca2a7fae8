#pragma once
// What the call window needs of the desktop shell, for the one window labelled "call". The
// program implements it with GTK; tests with a recording fake. Every operation except
// `exists_from_any_thread` runs on the GUI thread and answers success or the shell's failure
// text.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/error.hpp"

namespace zelto::desktop {

inline constexpr std::string_view call_window_label = "call";

using ShellResult = core::Result<void, std::string>;

// How the window is made; the fixed values are the call window's own.
struct CallWindowAttributes {
  std::string label{call_window_label};
  std::string page_query = "view=call";  // of the bundle's entry page, like the main window's
  std::string title;
  int width = 0;  // logical pixels
  int height = 0;
  int min_width = 240;
  int min_height = 56;
  bool resizable = true;
  bool visible = false;
  bool decorations = false;
  bool always_on_top = false;
  bool focus = true;
  std::array<std::uint8_t, 4> background{23, 24, 28, 255};  // #17181C, window and web view

  friend bool operator==(const CallWindowAttributes&, const CallWindowAttributes&) = default;
};

// A monitor in physical pixels, with its scale factor.
struct MonitorArea {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  double scale = 1;
};

class CallWindowShell {
 public:
  virtual ~CallWindowShell() = default;

  // Whether the window labelled "call" exists now.
  virtual bool exists() = 0;
  // A second window while one exists is refused.
  virtual ShellResult create(const CallWindowAttributes& attributes) = 0;
  // To every web view of the call window; none is no failure. An event name the shell does
  // not take is refused.
  virtual ShellResult emit(std::string_view event, std::string payload_json) = 0;
  virtual ShellResult set_always_on_top(bool on) = 0;
  virtual ShellResult set_inner_size(int width, int height) = 0;  // logical pixels
  virtual core::Result<std::optional<MonitorArea>, std::string> current_monitor() = 0;
  virtual core::Result<std::optional<MonitorArea>, std::string> primary_monitor() = 0;
  virtual ShellResult set_position(int x, int y) = 0;  // the top-left corner, logical pixels
  virtual ShellResult centre() = 0;                    // on its current monitor
  virtual ShellResult show() = 0;
  virtual ShellResult set_focus() = 0;
  // Removes the window without a close request; passed on, not waited for.
  virtual ShellResult destroy() = 0;
  virtual core::Result<bool, std::string> is_minimised() = 0;
  virtual ShellResult unminimise() = 0;

  // Whether the window exists, asked from any thread (the calls ask it from their tasks).
  virtual bool exists_from_any_thread() const = 0;
};

}  // namespace zelto::desktop
