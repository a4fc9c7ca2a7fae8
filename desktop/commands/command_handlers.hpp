#pragma once
// Every command's handler: the real ones of each area, and the unavailable answer for the
// features not built yet. Each name of the command table has exactly one.

#include "desktop/commands/dispatch.hpp"
#include "desktop/commands/shell_context.hpp"

namespace zelto::desktop {

// The areas' own handlers, without the unavailable ones. Fails (in a test) when two areas
// claim one name.
HandlerSet built_command_handlers(ShellContext& context);

// The built handlers and the unavailable ones together.
HandlerSet all_command_handlers(ShellContext& context);

}  // namespace zelto::desktop
