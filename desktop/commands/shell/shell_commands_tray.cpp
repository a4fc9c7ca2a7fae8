// The shell commands bound to the program's tray host. Kept apart from the commands themselves
// so that they build and run without the indicator library's host.

#include <memory>

#include "desktop/commands/shell/shell_commands.hpp"
#include "desktop/settings/notify_state.hpp"
#include "desktop/settings/shell_state.hpp"
#include "desktop/tray/tray.hpp"

namespace zelto::desktop {

HandlerSet shell_command_handlers(ShellContext& context) {
  ShellTrayHooks hooks;
  hooks.set_unread_image = [&context](bool unread) {
    if (context.tray && context.tray->present()) context.tray->set_unread_image(unread);
  };
  hooks.toggle = [&context](bool tray_on) {
    if (!context.tray) return;
    if (!tray_on) {
      context.tray->remove();
      return;
    }
    auto shell = context.states.shell();
    if (!shell) return;
    auto notify = context.states.notify();
    context.tray->build(*shell, notify.get());
  };
  return shell_command_handlers(context, std::move(hooks));
}

}  // namespace zelto::desktop
