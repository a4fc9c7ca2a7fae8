#pragma once
// The commands on the user's sticker state and single stickers: refreshing the state, reading a
// sticker, changing its emoji, deleting it and ordering the picker.

#include <vector>

#include "desktop/commands/command_entry.hpp"
#include "desktop/commands/dispatch.hpp"
#include "desktop/commands/shell_context.hpp"

namespace zelto::desktop {

std::vector<CommandEntry> sticker_command_rows();
HandlerSet sticker_command_handlers(ShellContext& context);

}  // namespace zelto::desktop
