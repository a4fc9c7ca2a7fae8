/*
 * Provides the table row and the handler for starting encryption in one conversation. Both are
 * built from E2eStartArgs, so they share one command name. The handler passes the held core and
 * the id to a coroutine, which awaits the core's start and answers null or its failure.
 */
#include "desktop/commands/e2e/e2e_commands.hpp"

#include <utility>

#include "core/e2e/chat_encryption_start.hpp"
#include "desktop/commands/client_command.hpp"
#include "desktop/commands/command_row.hpp"
#include "desktop/commands/e2e/e2e_args.hpp"
#include "desktop/commands/e2e/engine_command.hpp"

namespace zelto::desktop {

namespace {

// The core's engine and client held by the answer for as long as the start runs.
boost::asio::awaitable<CommandOutcome> answer_start(HeldCore core, core::Uuid conversation_id) {
  // The client is passed by reference, so the core parameter has to stay in this frame until the
  // await ends.
  auto starting =
      e2e::e2e_start_chat_encryption(*core->client, core->e2e->engine_ptr(), conversation_id);
  co_return null_or_failure(co_await std::move(starting));
}

}  // namespace

std::vector<CommandEntry> e2e_command_rows() {
  using namespace arg_rules;
  const std::vector<SharedState> core_state{S::core};
  return {command_row<E2eStartArgs>(Runs::task, core_state, {conv()})};
}

HandlerSet e2e_command_handlers(ShellContext& context) {
  HandlerSet h;
  // Only the id is taken out of args, as a copy, so nothing refers to args after the lambda
  // returns.
  add_command<E2eStartArgs>(h, with_engine(context, [](HeldCore core, E2eStartArgs args) {
                              return answer_start(std::move(core), args.conversation_id);
                            }));
  return h;
}

}  // namespace zelto::desktop
