#pragma once
// The page's commands for the chat it shows: opening and closing it, paging through its history,
// its pinned messages, the details of the chats it needs and a chat's shared items.

#include <vector>

#include "desktop/commands/command_entry.hpp"
#include "desktop/commands/dispatch.hpp"
#include "desktop/commands/shell_context.hpp"

namespace zelto::desktop {

std::vector<CommandEntry> chat_view_command_rows();
HandlerSet chat_view_command_handlers(ShellContext& context);

}  // namespace zelto::desktop
