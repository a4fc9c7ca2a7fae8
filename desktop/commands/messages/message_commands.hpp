#pragma once
// The page's commands that change messages and a chat's own state: editing, deleting,
// forwarding, reactions, message pins, drafts and chat settings.

#include <vector>

#include "desktop/commands/command_entry.hpp"
#include "desktop/commands/dispatch.hpp"
#include "desktop/commands/shell_context.hpp"

namespace zelto::desktop {

std::vector<CommandEntry> message_command_rows();
HandlerSet message_command_handlers(ShellContext& context);

}  // namespace zelto::desktop
