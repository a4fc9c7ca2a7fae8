#pragma once
// The account commands of the sign-up screens and the settings: sign-up, password reset and
// change, deletion, two-step sign-in, the signed-in sessions, and the profile, status,
// username, privacy and language settings.

#include <vector>

#include "desktop/commands/command_entry.hpp"
#include "desktop/commands/dispatch.hpp"
#include "desktop/commands/shell_context.hpp"

namespace zelto::desktop {

std::vector<CommandEntry> account_command_rows();
HandlerSet account_command_handlers(ShellContext& context);

}  // namespace zelto::desktop
