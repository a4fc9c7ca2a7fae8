#pragma once
// The program's command set: every area's rows in one table, and every area's handlers, the
// unavailable ones of the features not built yet included. Each row has exactly one handler.

#include <span>
#include <string_view>

#include "desktop/commands/command_table.hpp"
#include "desktop/commands/dispatch.hpp"
#include "desktop/commands/shell_context.hpp"

namespace zelto::desktop {

// Every command, grouped by the area that owns its handler.
const CommandTable& command_table();

// Exact, case-sensitive match; nullptr for a name the program does not know.
const CommandEntry* find_command(std::string_view name);

// The commands whose feature is not built yet, answered with the unavailable error.
std::span<const std::string_view> unavailable_commands();

// The unavailable handler for each of `unavailable_commands`.
HandlerSet unavailable_handlers();

// The areas' own handlers, without the unavailable ones. Fails (in a test) when two areas
// claim one name.
HandlerSet built_command_handlers(ShellContext& context);

// The built handlers and the unavailable ones together.
HandlerSet all_command_handlers(ShellContext& context);

}  // namespace zelto::desktop
