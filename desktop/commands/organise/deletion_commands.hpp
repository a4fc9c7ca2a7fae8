#pragma once
// The page's commands that delete: hiding messages, clearing a chat, deleting a group and
// deleting several messages for everyone.

#include <vector>

#include "desktop/commands/command_entry.hpp"
#include "desktop/commands/dispatch.hpp"
#include "desktop/commands/shell_context.hpp"

namespace zelto::desktop {

std::vector<CommandEntry> deletion_command_rows();
HandlerSet deletion_command_handlers(ShellContext& context);

}  // namespace zelto::desktop
