#pragma once
// The file commands the page calls about files already on this device.

#include <vector>

#include "desktop/commands/command_entry.hpp"
#include "desktop/commands/dispatch.hpp"
#include "desktop/commands/shell_context.hpp"

namespace zelto::desktop {

std::vector<CommandEntry> file_command_rows();
HandlerSet file_command_handlers(ShellContext& context);

}  // namespace zelto::desktop
