#pragma once
// A contact's changed key, the people of an encrypted chat and this account's encrypted devices:
// `e2e_accept_key_change`, `e2e_chat_people`, `e2e_my_devices` and `e2e_remove_device`.

#include <vector>

#include "desktop/commands/command_entry.hpp"
#include "desktop/commands/dispatch.hpp"
#include "desktop/commands/shell_context.hpp"

namespace zelto::desktop {

std::vector<CommandEntry> e2e_key_device_command_rows();
HandlerSet e2e_key_device_command_handlers(ShellContext& context);

}  // namespace zelto::desktop
