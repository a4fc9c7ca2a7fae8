#pragma once
// The page's commands for outgoing messages: sending a text message, sending a waiting or
// failed one again and giving one up.

#include <vector>

#include "desktop/commands/command_entry.hpp"
#include "desktop/commands/dispatch.hpp"
#include "desktop/commands/shell_context.hpp"

namespace zelto::desktop {

std::vector<CommandEntry> send_command_rows();
HandlerSet send_command_handlers(ShellContext& context);

}  // namespace zelto::desktop
