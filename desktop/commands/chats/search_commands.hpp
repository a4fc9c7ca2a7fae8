#pragma once
// The page's search commands and the records it looks up one at a time: message search, people
// by name, one person's record and the saved-messages chat.

#include <vector>

#include "desktop/commands/command_entry.hpp"
#include "desktop/commands/dispatch.hpp"
#include "desktop/commands/shell_context.hpp"

namespace zelto::desktop {

std::vector<CommandEntry> search_command_rows();
HandlerSet search_command_handlers(ShellContext& context);

}  // namespace zelto::desktop
