#pragma once
// Polls, which exist only in encrypted chats: a new poll and this user's vote, both sent through
// the end-to-end engine.

#include <vector>

#include "desktop/commands/command_entry.hpp"
#include "desktop/commands/dispatch.hpp"
#include "desktop/commands/shell_context.hpp"

namespace zelto::desktop {

std::vector<CommandEntry> poll_command_rows();
HandlerSet poll_command_handlers(ShellContext& context);

}  // namespace zelto::desktop
