#pragma once
// Encrypted chats, device linking, recovery and polls: their rows, every one answered
// unavailable until the end-to-end engine lands here with its handlers.

#include <vector>

#include "desktop/commands/command_spec.hpp"
#include "desktop/commands/dispatch.hpp"

namespace zelto::desktop {

std::vector<CommandSpec> e2e_command_rows();
HandlerSet e2e_command_handlers();

}  // namespace zelto::desktop
