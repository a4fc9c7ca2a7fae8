#pragma once
// The commands of spaces and channels: the space list, making, changing, joining, leaving and
// finding spaces, their members and roles, their channels, and the member pages of large chats.

#include "desktop/commands/dispatch.hpp"
#include "desktop/commands/shell_context.hpp"

namespace zelto::desktop {

HandlerSet space_command_handlers(ShellContext& context);

}  // namespace zelto::desktop
