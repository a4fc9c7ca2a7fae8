#pragma once
// The page's commands that send files: one file with a caption, an album of 2 to 10 files, and a
// voice note. They answer once the message is queued; its upload reaches the page as events.

#include <vector>

#include "desktop/commands/command_entry.hpp"
#include "desktop/commands/dispatch.hpp"
#include "desktop/commands/shell_context.hpp"

namespace zelto::desktop {

std::vector<CommandEntry> file_send_command_rows();
HandlerSet file_send_command_handlers(ShellContext& context);

}  // namespace zelto::desktop
