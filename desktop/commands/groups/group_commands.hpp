#pragma once
// The commands that make chats and change who is in them and what they may do: creating groups
// and direct chats, members, titles, admins, ownership, restrictions and rules.

#include <vector>

#include "desktop/commands/command_entry.hpp"
#include "desktop/commands/dispatch.hpp"
#include "desktop/commands/shell_context.hpp"

namespace zelto::desktop {

std::vector<CommandEntry> group_command_rows();
HandlerSet group_command_handlers(ShellContext& context);

}  // namespace zelto::desktop
