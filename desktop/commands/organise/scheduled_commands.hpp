#pragma once
// The commands of scheduled messages: a chat's list, moving, editing, cancelling and sending one
// at once.

#include <vector>

#include "desktop/commands/command_entry.hpp"
#include "desktop/commands/dispatch.hpp"
#include "desktop/commands/shell_context.hpp"

namespace zelto::desktop {

std::vector<CommandEntry> scheduled_command_rows();
HandlerSet scheduled_command_handlers(ShellContext& context);

}  // namespace zelto::desktop
