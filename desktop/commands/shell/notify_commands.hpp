#pragma once
// The notification settings' writer and the sound preview: `set_notify_prefs` saves and adopts
// a new record (relabelling the tray), `preview_sound` answers null and plays nothing.

#include <vector>

#include "desktop/commands/command_entry.hpp"
#include "desktop/commands/dispatch.hpp"
#include "desktop/commands/shell_context.hpp"

namespace zelto::desktop {

std::vector<CommandEntry> notify_command_rows();
HandlerSet notify_command_handlers(ShellContext& context);

}  // namespace zelto::desktop
