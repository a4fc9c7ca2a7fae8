#pragma once
// Setting up the account key with its recovery words, recovering it from them, and starting
// encryption over: their rows and handlers.

#include <vector>

#include "desktop/commands/command_entry.hpp"
#include "desktop/commands/dispatch.hpp"
#include "desktop/commands/shell_context.hpp"

namespace zelto::desktop {

std::vector<CommandEntry> e2e_setup_command_rows();
HandlerSet e2e_setup_command_handlers(ShellContext& context);

}  // namespace zelto::desktop
