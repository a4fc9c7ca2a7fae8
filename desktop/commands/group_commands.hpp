#pragma once
// The commands that make chats and change who is in them and what they may do: creating groups
// and direct chats, members, titles, admins, ownership, restrictions and rules.

#include "desktop/commands/dispatch.hpp"
#include "desktop/commands/shell_context.hpp"

namespace zelto::desktop {

HandlerSet group_command_handlers(ShellContext& context);

}  // namespace zelto::desktop
