#pragma once
// Starting a chat's encryption: its row and handler. The other end-to-end commands have areas of
// their own beside it.

#include <vector>

#include "desktop/commands/command_entry.hpp"
#include "desktop/commands/dispatch.hpp"
#include "desktop/commands/shell_context.hpp"

namespace zelto::desktop {

std::vector<CommandEntry> e2e_command_rows();
HandlerSet e2e_command_handlers(ShellContext& context);

}  // namespace zelto::desktop
