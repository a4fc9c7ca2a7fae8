/*
 * Builds handlers that fail each call with the unavailable error, without looking at its
 * arguments.
 */
#include "desktop/commands/unavailable_commands.hpp"

#include <string>

#include "desktop/base/command_error.hpp"

namespace zelto::desktop {

CommandBody unavailable_handler() {
  return [](CommandCall, Reply reply) {
    reply.fail(command_error_json(CommandError::from_code(unavailable_code)));
  };
}

// Keyed by row name; if a name comes twice, `emplace` keeps the first handler.
HandlerSet unavailable_handlers_for(const std::vector<CommandEntry>& rows) {
  HandlerSet handlers;
  for (const CommandEntry& row : rows)
    handlers.emplace(std::string(row.name), unavailable_handler());
  return handlers;
}

}  // namespace zelto::desktop
