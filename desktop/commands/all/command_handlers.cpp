/*
 * Joins the areas' command rows and handlers into two separate collections: one table of rows,
 * built on first use and then shared, and handler sets built afresh on each call for the given
 * context. The row list and the handler list name the same areas in different orders, so a new
 * area needs a line in both, and nothing here compares the two. Features not built yet are named
 * in unavailable_rows alone, which feeds the table, the name list and the unavailable handlers.
 * Handlers merge through add_area, which throws when a name comes twice, while rows are joined
 * without such a check.
 */
#include "desktop/commands/all/command_handlers.hpp"

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "desktop/commands/account/account_commands.hpp"
#include "desktop/commands/account/auth_commands.hpp"
#include "desktop/commands/calls/call_commands.hpp"
#include "desktop/commands/calls/call_window_commands.hpp"
#include "desktop/commands/chats/chat_commands.hpp"
#include "desktop/commands/chats/chat_view_commands.hpp"
#include "desktop/commands/chats/read_commands.hpp"
#include "desktop/commands/chats/search_commands.hpp"
#include "desktop/commands/e2e/e2e_commands.hpp"
#include "desktop/commands/e2e/e2e_setup_commands.hpp"
#include "desktop/commands/e2e/e2e_status_commands.hpp"
#include "desktop/commands/e2e/key_device_commands.hpp"
#include "desktop/commands/e2e/link_approve_commands.hpp"
#include "desktop/commands/e2e/link_new_commands.hpp"
#include "desktop/commands/e2e/poll_commands.hpp"
#include "desktop/commands/files/file_commands.hpp"
#include "desktop/commands/files/file_local_commands.hpp"
#include "desktop/commands/files/file_send_commands.hpp"
#include "desktop/commands/files/photo_commands.hpp"
#include "desktop/commands/groups/group_commands.hpp"
#include "desktop/commands/links/link_commands.hpp"
#include "desktop/commands/messages/message_commands.hpp"
#include "desktop/commands/messages/send_commands.hpp"
#include "desktop/commands/organise/deletion_commands.hpp"
#include "desktop/commands/organise/organise_commands.hpp"
#include "desktop/commands/organise/scheduled_commands.hpp"
#include "desktop/commands/organise/thread_commands.hpp"
#include "desktop/commands/shell/notify_commands.hpp"
#include "desktop/commands/shell/shell_commands.hpp"
#include "desktop/commands/spaces/safety_commands.hpp"
#include "desktop/commands/spaces/space_commands.hpp"
#include "desktop/commands/stickers/link_preview_commands.hpp"
#include "desktop/commands/stickers/sticker_add_commands.hpp"
#include "desktop/commands/stickers/sticker_commands.hpp"
#include "desktop/commands/stickers/sticker_pack_commands.hpp"
#include "desktop/commands/stickers/sticker_send_commands.hpp"
#include "desktop/commands/unavailable_commands.hpp"
#include "desktop/commands/update/update_commands.hpp"

namespace zelto::desktop {
namespace {

// Takes the list by value, so the temporary an area returns becomes the parameter and its rows can
// be moved out rather than copied. Order is kept and an empty list adds nothing. Equal names are
// not looked for here: two rows with one name would both reach the CommandTable constructor.
void add_rows(std::vector<CommandEntry>& into, std::vector<CommandEntry> rows) {
  for (CommandEntry& row : rows) into.push_back(std::move(row));
}

// Rows of features not built yet, each answered with the unavailable-feature error.
std::vector<CommandEntry> unavailable_rows() { return {}; }

// The calls run from top to bottom, so the table receives the rows area by area in this order, and
// inside an area in the order its own function gives them. An area left out here has no rows in
// the table, even if its handlers are merged in built_command_handlers.
std::vector<CommandEntry> program_rows() {
  std::vector<CommandEntry> rows;
  add_rows(rows, shell_command_rows());
  add_rows(rows, notify_command_rows());
  add_rows(rows, auth_command_rows());
  add_rows(rows, account_command_rows());
  add_rows(rows, chat_command_rows());
  add_rows(rows, chat_view_command_rows());
  add_rows(rows, read_command_rows());
  add_rows(rows, search_command_rows());
  add_rows(rows, send_command_rows());
  add_rows(rows, message_command_rows());
  add_rows(rows, group_command_rows());
  add_rows(rows, thread_command_rows());
  add_rows(rows, scheduled_command_rows());
  add_rows(rows, deletion_command_rows());
  add_rows(rows, organise_command_rows());
  add_rows(rows, file_command_rows());
  add_rows(rows, file_local_command_rows());
  add_rows(rows, file_send_command_rows());
  add_rows(rows, photo_command_rows());
  add_rows(rows, link_preview_command_rows());
  add_rows(rows, sticker_send_command_rows());
  add_rows(rows, sticker_command_rows());
  add_rows(rows, sticker_pack_command_rows());
  add_rows(rows, sticker_add_command_rows());
  add_rows(rows, space_command_rows());
  add_rows(rows, safety_command_rows());
  add_rows(rows, e2e_setup_command_rows());
  add_rows(rows, e2e_command_rows());
  add_rows(rows, e2e_key_device_command_rows());
  add_rows(rows, e2e_link_approve_command_rows());
  add_rows(rows, e2e_link_new_command_rows());
  add_rows(rows, poll_command_rows());
  add_rows(rows, e2e_status_command_rows());
  add_rows(rows, call_command_rows());
  // Adds nothing while unavailable_rows is empty; a row placed in that function enters the table
  // here with no further edit.
  add_rows(rows, unavailable_rows());
  add_rows(rows, call_window_command_rows());
  add_rows(rows, update_command_rows());
  add_rows(rows, link_command_rows());
  return rows;
}

// Moves each handler body into the target under its name. The name itself is not moved, so it can
// still be used in the error text. When this throws, the target already holds the handlers merged
// before the clash, but the callers here let the exception pass and their half-filled set is
// dropped.
void add_area(HandlerSet& into, HandlerSet area) {
  for (auto& [name, body] : area) {
    // emplace does not replace an existing entry and reports false instead, where an assignment by
    // name would silently keep the later handler. If two areas both returned `auth_state`, merging
    // the second would throw "two handlers for the command auth_state".
    if (!into.emplace(name, std::move(body)).second) {
      throw std::logic_error("two handlers for the command " + name);
    }
  }
}

}  // namespace

// The function-local static is built on the first call, once even when several threads arrive
// together, and the reference stays good until the statics are destroyed at exit. If building
// throws, nothing is stored and the next call tries again.
const CommandTable& command_table() {
  static const CommandTable table(program_rows());
  return table;
}

const CommandEntry* find_command(std::string_view name) { return command_table().find(name); }

// The list is worked out once and kept static because the returned span only points at it. The
// rows it is read from are a temporary that ends with the loop, so a row's name must refer to text
// that outlives the row, such as a string literal.
std::span<const std::string_view> unavailable_commands() {
  static const std::vector<std::string_view> names = [] {
    std::vector<std::string_view> out;
    for (const CommandEntry& row : unavailable_rows()) out.push_back(row.name);
    return out;
  }();
  return names;
}

// Built from the same rows as the name list, so the two cannot drift apart. No context is needed,
// since these handlers only answer with an error.
HandlerSet unavailable_handlers() { return unavailable_handlers_for(unavailable_rows()); }

// Each area gets the same context and returns its own set. The order of the merges does not change
// the result, because a repeated name throws rather than letting one area override another. Within
// an area, repeated names are that area's own matter: add_area sees only the finished set.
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
  add_area(handlers, e2e_setup_command_handlers(context));
  add_area(handlers, e2e_command_handlers(context));
  add_area(handlers, e2e_key_device_command_handlers(context));
  add_area(handlers, e2e_link_approve_command_handlers(context));
  add_area(handlers, e2e_link_new_command_handlers(context));
  add_area(handlers, poll_command_handlers(context));
  add_area(handlers, e2e_status_command_handlers(context));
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
  add_area(handlers, call_command_handlers(context));
  add_area(handlers, call_window_command_handlers(context));
  return handlers;
}

// The unavailable handlers go through add_area too, so a name may not be both built and
// unavailable. When a feature gets its real handler, its row has to leave unavailable_rows in the
// same change, or this call throws.
HandlerSet all_command_handlers(ShellContext& context) {
  HandlerSet handlers = built_command_handlers(context);
  add_area(handlers, unavailable_handlers());
  return handlers;
}

}  // namespace zelto::desktop
