#pragma once
// Contact links and the external openers: a valid zelto://u/ link keeps its username for the
// page, brings the main window forward and emits "qz://link"; `open_legal`, `open_link` and
// `open_contact` hand an address to the desktop's default handler.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/error.hpp"
#include "desktop/commands/command_entry.hpp"
#include "desktop/commands/dispatch.hpp"
#include "desktop/commands/shell_context.hpp"

namespace zelto::desktop {

// Opens one address with the desktop's default handler.
using AddressOpener = std::function<core::Result<void, std::string>(const std::string& address)>;

// Keeps the username of the last valid contact link of `urls` (when `PendingLink` is
// registered), shows the main window and emits "qz://link"; nothing without a valid link.
void links_open_contact_link(ShellContext& context, const std::vector<std::string>& urls);

// The same for the payload of the deep-link notice; an unreadable payload is dropped whole.
void links_walk_urls(ShellContext& context, std::string_view payload);

std::vector<CommandEntry> link_command_rows();

// `opener` defaults to the desktop's default handler; `config_folder` to the program's own.
HandlerSet link_command_handlers(
    ShellContext& context, AddressOpener opener = {},
    std::function<std::optional<std::filesystem::path>()> config_folder = {});

}  // namespace zelto::desktop
