#pragma once
// The call window's commands: open it for a start or a join, hand its call view the waiting
// payload, set its mode, expand and close it. They take no core: they work signed in or not,
// and their "client.wrong_state" is a failure of the window.

#include <string_view>
#include <vector>

#include "desktop/commands/command_entry.hpp"
#include "desktop/commands/dispatch.hpp"
#include "desktop/commands/shell_context.hpp"

namespace zelto::desktop {

std::vector<CommandEntry> call_window_command_rows();
HandlerSet call_window_command_handlers(ShellContext& context);

// Whether the call window exists now; any thread. False where the program has no call window.
bool call_window_exists(const ShellContext& context);

// The warning "call window" with the failure's text, and the answer for the page:
// {"code":"client.wrong_state","request_id":null}.
RawJson callwin_error(std::string_view failure);

}  // namespace zelto::desktop
