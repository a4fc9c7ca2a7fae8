#pragma once
// The commands about files on this device: the upload limits, staging (bytes from the page,
// the file dialog, files dropped on a window), saving a received file and showing it.

#include <vector>

#include "core/records/upload_limits.hpp"
#include "desktop/commands/command_entry.hpp"
#include "desktop/commands/dispatch.hpp"
#include "desktop/commands/shell_context.hpp"
#include "desktop/files/view_file_drag.hpp"

namespace zelto::desktop {

std::vector<CommandEntry> file_local_command_rows();
HandlerSet file_local_command_handlers(ShellContext& context);

// The limits the staging commands check against: the core's current ones, or the built-in
// limits when there is no working core.
core::UploadLimits files_current_limits(const SharedStates& states);

// Where a window's file drags go: "qz://drag" events, and a drop staged by `files_drop_task`.
FileDragSink file_drag_sink(ShellContext& context);

}  // namespace zelto::desktop
