#pragma once
// The commands of threads: the thread list, the open thread and its pages, following and the
// read position.

#include <vector>

#include "desktop/commands/command_entry.hpp"
#include "desktop/commands/dispatch.hpp"
#include "desktop/commands/shell_context.hpp"

namespace zelto::desktop {

std::vector<CommandEntry> thread_command_rows();
HandlerSet thread_command_handlers(ShellContext& context);

}  // namespace zelto::desktop
