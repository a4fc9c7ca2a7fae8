#pragma once
// The commands of threads: the thread list, the open thread and its pages, following and the
// read position.

#include "desktop/commands/dispatch.hpp"
#include "desktop/commands/shell_context.hpp"

namespace zelto::desktop {

HandlerSet thread_command_handlers(ShellContext& context);

}  // namespace zelto::desktop
