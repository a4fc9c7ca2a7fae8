#pragma once
// The calls: their rows, every one answered unavailable until the calls
// land here with their handlers.

#include <vector>

#include "desktop/commands/command_entry.hpp"
#include "desktop/commands/dispatch.hpp"

namespace zelto::desktop {

std::vector<CommandEntry> call_command_rows();
HandlerSet call_command_handlers();

}  // namespace zelto::desktop
