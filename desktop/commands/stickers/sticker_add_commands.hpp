#pragma once
// The commands that turn the person's own files into stickers: picking them, adding one to a
// pack, and importing a whole Telegram sticker set.

#include <vector>

#include "desktop/commands/command_entry.hpp"
#include "desktop/commands/dispatch.hpp"
#include "desktop/commands/shell_context.hpp"

namespace zelto::desktop {

std::vector<CommandEntry> sticker_add_command_rows();
HandlerSet sticker_add_command_handlers(ShellContext& context);

}  // namespace zelto::desktop
