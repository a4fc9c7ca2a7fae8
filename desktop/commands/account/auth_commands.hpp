#pragma once
// The account commands of the sign-in screens: restore at start, the current state, sign-in
// with its one-time-code step, and sign-out. Each answers the new sign-in state whole.

#include <vector>

#include "desktop/commands/command_entry.hpp"
#include "desktop/commands/dispatch.hpp"
#include "desktop/commands/shell_context.hpp"

namespace zelto::desktop {

std::vector<CommandEntry> auth_command_rows();
HandlerSet auth_command_handlers(ShellContext& context);

}  // namespace zelto::desktop
