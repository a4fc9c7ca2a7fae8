#pragma once
// The commands of the people features: contacts, blocks, message requests, reports, the contact
// link and finding a person by username.

#include <vector>

#include "desktop/commands/command_entry.hpp"
#include "desktop/commands/dispatch.hpp"
#include "desktop/commands/shell_context.hpp"

namespace zelto::desktop {

std::vector<CommandEntry> safety_command_rows();
HandlerSet safety_command_handlers(ShellContext& context);

}  // namespace zelto::desktop
