#pragma once
// The page's commands that delete: hiding messages, clearing a chat, deleting a group and
// deleting several messages for everyone.

#include "desktop/commands/dispatch.hpp"
#include "desktop/commands/shell_context.hpp"

namespace zelto::desktop {

HandlerSet deletion_command_handlers(ShellContext& context);

}  // namespace zelto::desktop
