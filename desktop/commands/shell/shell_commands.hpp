#pragma once
// The shell's own commands: the program's version, the pending contact link, the notification
// and general settings, the tray's unread mark, the main window's first showing and the
// clipboard's text. Each reads or changes a small piece of the shell's shared state.

#include <functional>
#include <string>
#include <vector>

#include "desktop/commands/command_entry.hpp"
#include "desktop/commands/dispatch.hpp"
#include "desktop/commands/shell_context.hpp"
#include "desktop/settings/general_settings.hpp"

namespace zelto::desktop {

// What the commands ask of the tray icon, on the main thread. An unset member does nothing.
struct ShellTrayHooks {
  // The unread flag changed: show the unread or the plain image.
  std::function<void(bool unread)> set_unread_image;
  // The tray setting changed: build the tray (true) or remove it (false).
  TrayToggle toggle;
};

std::vector<CommandEntry> shell_command_rows();

// The tray through `context.tray`; nothing is done to a tray that is null or has no icon.
HandlerSet shell_command_handlers(ShellContext& context);

// The tray through `tray` instead of `context.tray`.
HandlerSet shell_command_handlers(ShellContext& context, ShellTrayHooks tray);

// `app_info`'s answer: {"version":...,"platform":"linux"}, compact, in this key order.
std::string app_info_write();

}  // namespace zelto::desktop
