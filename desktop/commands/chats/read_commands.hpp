#pragma once
// The page's reading commands: the user's own read mark, typing signals and a message's read
// receipts.

#include <vector>

#include "desktop/commands/command_entry.hpp"
#include "desktop/commands/dispatch.hpp"
#include "desktop/commands/shell_context.hpp"

namespace zelto::desktop {

std::vector<CommandEntry> read_command_rows();
HandlerSet read_command_handlers(ShellContext& context);

}  // namespace zelto::desktop
