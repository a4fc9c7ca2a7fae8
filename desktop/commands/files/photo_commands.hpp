#pragma once
// The commands that change the photo of the person's account, a space or a chat.

#include <vector>

#include <boost/asio/awaitable.hpp>

#include "core/base/error.hpp"
#include "core/base/uuid.hpp"
#include "core/runtime/clock.hpp"
#include "desktop/commands/command_entry.hpp"
#include "desktop/commands/dispatch.hpp"
#include "desktop/commands/shell_context.hpp"
#include "desktop/files/photo_rules.hpp"

namespace zelto::desktop {

struct ReadyCore;

std::vector<CommandEntry> photo_command_rows();
HandlerSet photo_command_handlers(ShellContext& context);

// Makes the uploaded picture the target's photo: PUT with {"attachment_id"}, tried again after
// 0.4, 0.8, 1.6 and 3.2 s on `clock` while the server has not finished scanning it
// ("file.not_ready"), then the refresh of what shows the photo. The target and the attachment
// are kept by value: the call may be named before it is awaited.
boost::asio::awaitable<core::CoreResult<void>> photos_apply(const ReadyCore& core,
                                                            core::Clock& clock, PhotoTarget target,
                                                            core::Uuid attachment);

}  // namespace zelto::desktop
