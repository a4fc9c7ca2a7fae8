#pragma once
// The page's commands that change messages and a chat's own state: editing, deleting,
// forwarding, reactions, message pins, drafts and chat settings.

#include "desktop/commands/dispatch.hpp"
#include "desktop/commands/shell_context.hpp"

namespace zelto::desktop {

HandlerSet message_command_handlers(ShellContext& context);

}  // namespace zelto::desktop
