#pragma once
// The call window on GTK: the second top-level window "call", undecorated, with a web view of
// the page bundle made the way the main window's is. Its close requests and minimises go to the
// window-event hook of the call window. Create and use on the GUI thread (except
// exists_from_any_thread); destroy before the application.

#include <atomic>
#include <functional>
#include <string>
#include <string_view>

#include "desktop/base/gobject_ptr.hpp"
#include "desktop/base/raw_json.hpp"
#include "desktop/call/call_window_shell.hpp"

typedef struct _GtkApplication GtkApplication;
typedef struct _GtkWindow GtkWindow;
typedef struct _WebKitWebView WebKitWebView;

namespace zelto::desktop {

struct CallWindowHostParts {
  GtkApplication* app = nullptr;
  // A new web view for the window `label`, its bridge attached; null when that fails.
  std::function<gobject_ptr<WebKitWebView>(const std::string& label)> make_view;
  // The address of the bundle's entry page with the query.
  std::function<std::string(std::string_view query)> page_url;
  // Sends an event to the web views of one label; any thread.
  std::function<void(std::string label, std::string event, RawJson payload)> emit_to;
  // The window has gained the focus, as any of the program's windows may (GUI thread).
  std::function<void()> focused;
};

class CallWindowHost final : public CallWindowShell {
 public:
  explicit CallWindowHost(CallWindowHostParts parts);
  ~CallWindowHost() override;
  CallWindowHost(const CallWindowHost&) = delete;
  CallWindowHost& operator=(const CallWindowHost&) = delete;

  bool exists() override { return window_ != nullptr; }
  ShellResult create(const CallWindowAttributes& attributes) override;
  ShellResult emit(std::string_view event, std::string payload_json) override;
  ShellResult set_always_on_top(bool on) override;
  ShellResult set_inner_size(int width, int height) override;
  core::Result<std::optional<MonitorArea>, std::string> current_monitor() override;
  core::Result<std::optional<MonitorArea>, std::string> primary_monitor() override;
  ShellResult set_position(int x, int y) override;
  ShellResult centre() override;
  ShellResult show() override;
  ShellResult set_focus() override;
  ShellResult destroy() override;
  core::Result<bool, std::string> is_minimised() override;
  ShellResult unminimise() override;
  bool exists_from_any_thread() const override { return exists_.load(); }

  // Null while there is no call window.
  GtkWindow* window() const { return window_; }

  struct Signals;

 private:
  CallWindowHostParts parts_;
  GtkWindow* window_ = nullptr;
  std::atomic<bool> exists_{false};
  // The inner size last asked for: GTK reports a new size only once the window is configured.
  int width_ = 0;
  int height_ = 0;
};

// Whether the shell takes `event` as an event name: letters, digits and "-/:_", not empty.
bool event_name_valid(std::string_view event);

}  // namespace zelto::desktop
