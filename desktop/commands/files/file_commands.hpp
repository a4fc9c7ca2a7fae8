#pragma once
// The file commands the page calls about files already on this device.

#include <vector>

#include "desktop/commands/command_spec.hpp"
#include "desktop/commands/dispatch.hpp"
#include "desktop/commands/shell_context.hpp"

namespace zelto::desktop {

std::vector<CommandSpec> file_command_rows();
HandlerSet file_command_handlers(ShellContext& context);

}  // namespace zelto::desktop
