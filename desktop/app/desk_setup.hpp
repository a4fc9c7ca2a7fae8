#pragma once
// The set-up hook, run once on the main thread before the page can call: builds the core and
// registers it, starts the sign-in watcher and then the account's background chat work, then
// sets up the shell (general settings, start at login, the tray) and the remaining shared
// state. It never fails; a step that cannot be done is logged and skipped, and a core that
// could not be built answers its error to every command that needs it.

#include "desktop/app/core_setup.hpp"
#include "desktop/commands/shell_context.hpp"

namespace zelto::desktop {

struct SetupParts {
  CoreInputs core;
  bool started_at_login = false;
  // The stored session and its local copy read at once, while the page loads; off for a caller
  // that restores only when asked.
  bool restore_at_start = false;
};

void desk_setup(ShellContext& context, SetupParts parts);

}  // namespace zelto::desktop
