/*
 * Gathers the handlers of all the command areas into one set, keyed by command name. Each area
 * builds its own set from the shared context, and `add_area` merges it while refusing a name that
 * is already taken. The commands without a working feature are merged last, on top of the built
 * ones.
 */
#include "desktop/commands/command_handlers.hpp"

#include <stdexcept>
#include <string>
#include <utility>

#include "desktop/commands/account_commands.hpp"
#include "desktop/commands/auth_commands.hpp"
#include "desktop/commands/chat_commands.hpp"
#include "desktop/commands/chat_view_commands.hpp"
#include "desktop/commands/deletion_commands.hpp"
#include "desktop/commands/file_commands.hpp"
#include "desktop/commands/file_local_commands.hpp"
#include "desktop/commands/file_send_commands.hpp"
#include "desktop/commands/group_commands.hpp"
#include "desktop/commands/link_commands.hpp"
#include "desktop/commands/link_preview_commands.hpp"
#include "desktop/commands/message_commands.hpp"
#include "desktop/commands/notify_commands.hpp"
#include "desktop/commands/organise_commands.hpp"
#include "desktop/commands/photo_commands.hpp"
#include "desktop/commands/read_commands.hpp"
#include "desktop/commands/safety_commands.hpp"
#include "desktop/commands/scheduled_commands.hpp"
#include "desktop/commands/search_commands.hpp"
#include "desktop/commands/send_commands.hpp"
#include "desktop/commands/shell_commands.hpp"
#include "desktop/commands/space_commands.hpp"
#include "desktop/commands/sticker_add_commands.hpp"
#include "desktop/commands/sticker_commands.hpp"
#include "desktop/commands/sticker_pack_commands.hpp"
#include "desktop/commands/sticker_send_commands.hpp"
#include "desktop/commands/thread_commands.hpp"
#include "desktop/commands/unavailable_commands.hpp"
#include "desktop/commands/update_commands.hpp"

namespace zelto::desktop {
namespace {

// Takes the area by value so that its handler bodies can be moved out; the emptied set is dropped
// on return.
void add_area(HandlerSet& into, HandlerSet area) {
  for (auto& [name, body] : area) {
    // `emplace` leaves an existing entry alone and reports false, so a clash can't silently
    // replace a handler. The name is passed without a move because the error text below still
    // needs it. If two areas both registered `chat_saved`, the second merge would throw "two
    // handlers for the command chat_saved".
    if (!into.emplace(name, std::move(body)).second) {
      throw std::logic_error("two handlers for the command " + name);
    }
  }
}

}  // namespace

// Handlers made by `with_client` keep a reference to `context`, so it must outlive the returned
// set. The order of the merges does not decide which handler wins, since a duplicate throws; it
// just decides which area is being merged when that happens. A new area has to be added here for
// its commands to be found.
HandlerSet built_command_handlers(ShellContext& context) {
  HandlerSet handlers;
  add_area(handlers, auth_command_handlers(context));
  add_area(handlers, account_command_handlers(context));
  add_area(handlers, shell_command_handlers(context));
  add_area(handlers, notify_command_handlers(context));
  add_area(handlers, chat_command_handlers(context));
  add_area(handlers, chat_view_command_handlers(context));
  add_area(handlers, message_command_handlers(context));
  add_area(handlers, group_command_handlers(context));
  add_area(handlers, safety_command_handlers(context));
  add_area(handlers, file_command_handlers(context));
  add_area(handlers, file_local_command_handlers(context));
  add_area(handlers, photo_command_handlers(context));
  add_area(handlers, read_command_handlers(context));
  add_area(handlers, scheduled_command_handlers(context));
  add_area(handlers, search_command_handlers(context));
  add_area(handlers, send_command_handlers(context));
  add_area(handlers, file_send_command_handlers(context));
  add_area(handlers, sticker_send_command_handlers(context));
  add_area(handlers, space_command_handlers(context));
  add_area(handlers, sticker_command_handlers(context));
  add_area(handlers, sticker_pack_command_handlers(context));
  add_area(handlers, sticker_add_command_handlers(context));
  add_area(handlers, thread_command_handlers(context));
  add_area(handlers, deletion_command_handlers(context));
  add_area(handlers, organise_command_handlers(context));
  add_area(handlers, update_command_handlers(context));
  add_area(handlers, link_command_handlers(context));
  add_area(handlers, link_preview_command_handlers(context));
  return handlers;
}

// A command that gains a real handler must leave the unavailable set at the same time, or this
// second merge throws on its name. `built_command_handlers` stays separate, so a caller can get
// the working commands without the unavailable ones.
HandlerSet all_command_handlers(ShellContext& context) {
  HandlerSet handlers = built_command_handlers(context);
  add_area(handlers, unavailable_handlers());
  return handlers;
}

}  // namespace zelto::desktop
