#pragma once
// Which of the shell's own operations each window may call. The program's own commands are
// not guarded here: every window may call every command, and each command decides for itself.
// The grants are fixed at build time; nothing is read from disk.

#include <span>
#include <string_view>

namespace zelto::desktop {

// An operation of the shell named "area:operation", for example "window:set_title" or
// "event:listen". Areas: app, event, webview, window, window-state.
struct ShellGrant {
  std::string_view operation;
  bool main;
  bool call;
};

// The allowed operations; every operation not listed is refused in every window.
std::span<const ShellGrant> shell_grants();

// Whether the page may run `operation`: only pages of the program's own bundle, and only in a
// window whose label holds a grant for it. Labels match whole and exactly.
bool shell_operation_allowed(std::string_view window_label, std::string_view operation,
                             bool from_bundle_page);

}  // namespace zelto::desktop
