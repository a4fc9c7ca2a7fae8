#pragma once
// The commands on sticker packs: making, reading, changing and deleting one, adding it to the
// picker or taking it out, ordering its stickers and browsing the shared packs.

#include <vector>

#include "desktop/commands/command_entry.hpp"
#include "desktop/commands/dispatch.hpp"
#include "desktop/commands/shell_context.hpp"

namespace zelto::desktop {

std::vector<CommandEntry> sticker_pack_command_rows();
HandlerSet sticker_pack_command_handlers(ShellContext& context);

}  // namespace zelto::desktop
