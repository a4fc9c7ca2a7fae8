#pragma once
// The commands of spaces and channels: the space list, making, changing, joining, leaving and
// finding spaces, their members and roles, their channels, and the member pages of large chats.

#include <vector>

#include "desktop/commands/command_entry.hpp"
#include "desktop/commands/dispatch.hpp"
#include "desktop/commands/shell_context.hpp"

namespace zelto::desktop {

std::vector<CommandEntry> space_command_rows();
HandlerSet space_command_handlers(ShellContext& context);

}  // namespace zelto::desktop
