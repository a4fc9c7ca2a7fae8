#pragma once
// The file commands the page calls about files already on this device.

#include "desktop/commands/dispatch.hpp"
#include "desktop/commands/shell_context.hpp"

namespace zelto::desktop {

HandlerSet file_command_handlers(ShellContext& context);

}  // namespace zelto::desktop
