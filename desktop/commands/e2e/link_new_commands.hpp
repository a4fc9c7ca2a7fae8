#pragma once
// Device linking on the new computer: beginning a link, its steps, the history's progress and
// cancelling it; their rows and handlers.

#include <vector>

#include "desktop/commands/command_entry.hpp"
#include "desktop/commands/dispatch.hpp"
#include "desktop/commands/shell_context.hpp"

namespace zelto::desktop {

std::vector<CommandEntry> e2e_link_new_command_rows();
HandlerSet e2e_link_new_command_handlers(ShellContext& context);

}  // namespace zelto::desktop
