#pragma once
// The page's commands that organise chats: the unread mark and archive, folders, pinned chats
// and the person's invitation codes.

#include <vector>

#include "desktop/commands/command_entry.hpp"
#include "desktop/commands/dispatch.hpp"
#include "desktop/commands/shell_context.hpp"

namespace zelto::desktop {

std::vector<CommandEntry> organise_command_rows();
HandlerSet organise_command_handlers(ShellContext& context);

}  // namespace zelto::desktop
