#pragma once
// The chat commands the page calls: each takes the ready core and runs the core client's
// operation, answering its result or its error object.

#include <vector>

#include "desktop/commands/command_entry.hpp"
#include "desktop/commands/dispatch.hpp"
#include "desktop/commands/shell_context.hpp"

namespace zelto::desktop {

std::vector<CommandEntry> chat_command_rows();
HandlerSet chat_command_handlers(ShellContext& context);

// Wakes the background loop when the core is ready and its connection is down, so it tries
// again at once; otherwise nothing. Main thread.
void chat_wake_if_offline(const SharedStates& states);

}  // namespace zelto::desktop
