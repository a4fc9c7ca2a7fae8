#pragma once
// The commands of scheduled messages: a chat's list, moving, editing, cancelling and sending one
// at once.

#include "desktop/commands/dispatch.hpp"
#include "desktop/commands/shell_context.hpp"

namespace zelto::desktop {

HandlerSet scheduled_command_handlers(ShellContext& context);

}  // namespace zelto::desktop
