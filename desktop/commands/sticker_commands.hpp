#pragma once
// The commands on the user's sticker state and single stickers: refreshing the state, reading a
// sticker, changing its emoji, deleting it and ordering the picker.

#include "desktop/commands/dispatch.hpp"
#include "desktop/commands/shell_context.hpp"

namespace zelto::desktop {

HandlerSet sticker_command_handlers(ShellContext& context);

}  // namespace zelto::desktop
