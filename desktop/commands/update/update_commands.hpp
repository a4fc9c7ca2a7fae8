#pragma once
// The update commands: `update_check` looks for, verifies and installs a newer release;
// `update_restart` starts the installed program in place of this one.

#include <vector>

#include <functional>

#include "desktop/commands/command_entry.hpp"
#include "desktop/commands/dispatch.hpp"
#include "desktop/commands/shell_context.hpp"
#include "desktop/update/update_check.hpp"

namespace zelto::desktop {

// `settings` gives the updater's settings for each check (the program's own, or a test feed).
std::vector<CommandEntry> update_command_rows();
HandlerSet update_command_handlers(
    ShellContext& context, std::function<UpdateSettings()> settings = update_settings_from_app);

}  // namespace zelto::desktop
