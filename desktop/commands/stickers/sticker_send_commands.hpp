#pragma once
// The page's command that sends a sticker. It answers once the message is queued (or refused);
// the post's outcome reaches the page as the outbox entry's events.

#include <vector>

#include "desktop/commands/command_entry.hpp"
#include "desktop/commands/dispatch.hpp"
#include "desktop/commands/shell_context.hpp"

namespace zelto::desktop {

std::vector<CommandEntry> sticker_send_command_rows();
HandlerSet sticker_send_command_handlers(ShellContext& context);

}  // namespace zelto::desktop
