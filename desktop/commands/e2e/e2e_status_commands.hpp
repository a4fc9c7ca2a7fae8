#pragma once
// Where this computer stands with encryption: `e2e_status` and `e2e_required`.

#include <vector>

#include "desktop/commands/command_entry.hpp"
#include "desktop/commands/dispatch.hpp"
#include "desktop/commands/shell_context.hpp"

namespace zelto::desktop {

std::vector<CommandEntry> e2e_status_command_rows();
HandlerSet e2e_status_command_handlers(ShellContext& context);

}  // namespace zelto::desktop
