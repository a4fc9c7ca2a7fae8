#pragma once
// The call commands: starting, joining, declining, leaving and abandoning a call, its media keys,
// the host's control, a chat's live call and the other person of a one-to-one call.

#include <vector>

#include "desktop/commands/command_entry.hpp"
#include "desktop/commands/dispatch.hpp"
#include "desktop/commands/shell_context.hpp"

namespace zelto::desktop {

std::vector<CommandEntry> call_command_rows();
HandlerSet call_command_handlers(ShellContext& context);

}  // namespace zelto::desktop
