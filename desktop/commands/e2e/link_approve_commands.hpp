#pragma once
// Device linking on the device that approves a new one: `e2e_links`, `e2e_link_approve`,
// `e2e_link_offer`, `e2e_link_approve_step` and `e2e_link_abort`.

#include <vector>

#include "desktop/commands/command_entry.hpp"
#include "desktop/commands/dispatch.hpp"
#include "desktop/commands/shell_context.hpp"

namespace zelto::desktop {

std::vector<CommandEntry> e2e_link_approve_command_rows();
HandlerSet e2e_link_approve_command_handlers(ShellContext& context);

}  // namespace zelto::desktop
