#pragma once
// `chat_link_preview`: the preview card of a text's first link, fetched on this device for the
// encrypted chats, where the server cannot read the message to make it.

#include <optional>
#include <vector>

#include "core/linkpreview/link_preview_client.hpp"
#include "desktop/commands/command_entry.hpp"
#include "desktop/commands/dispatch.hpp"
#include "desktop/commands/shell_context.hpp"

namespace zelto::desktop {

std::vector<CommandEntry> link_preview_command_rows();

// The program passes nothing here: the system's host lookup and a plain connect. Tests pass a
// lookup of test names and a connect step to their server; the address rules hold either way.
HandlerSet link_preview_command_handlers(ShellContext& context,
                                         std::optional<linkpreview::LinkPreviewSeam> seam = {},
                                         linkpreview::LinkPreviewClientOptions options = {});

}  // namespace zelto::desktop
