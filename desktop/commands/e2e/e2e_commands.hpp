#pragma once
// Encrypted chats, device linking, recovery and polls: their rows and handlers. Starting a
// chat's encryption is built; every other row is answered unavailable until its feature lands.

#include <vector>

#include "desktop/commands/command_entry.hpp"
#include "desktop/commands/dispatch.hpp"
#include "desktop/commands/shell_context.hpp"

namespace zelto::desktop {

std::vector<CommandEntry> e2e_command_rows();
HandlerSet e2e_command_handlers(ShellContext& context);

// The rows still answered with the unavailable error, and their handlers.
std::vector<CommandEntry> e2e_unavailable_command_rows();
HandlerSet e2e_unavailable_handlers();

}  // namespace zelto::desktop
