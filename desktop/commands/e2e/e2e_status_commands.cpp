/*
 * Answers two questions about encryption from the engine alone, without using the chat client.
 * Both commands share one registration helper, which checks the core and its engine before any
 * task starts. The chosen coroutine then owns the core, asks the engine and turns the result into
 * a JSON string or value.
 */
#include "desktop/commands/e2e/e2e_status_commands.hpp"

#include <memory>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "core/e2e/chat_status.hpp"
#include "desktop/commands/client_command.hpp"
#include "desktop/commands/command_row.hpp"
#include "desktop/commands/e2e/e2e_args.hpp"

namespace zelto::desktop {

namespace {

// The core is held by the answer for as long as the check runs.
boost::asio::awaitable<CommandOutcome> answer_status(std::shared_ptr<const ReadyCore> core) {
  auto checking = e2e::e2e_chat_status(core->e2e->engine_ptr());
  auto status = co_await std::move(checking);
  if (!status) co_return command_failure(status.error());
  // The page receives the status as text, so a change to e2e_status_text changes what the page
  // sees.
  co_return nlohmann::json(std::string(e2e::e2e_status_text(*status)));
}

boost::asio::awaitable<CommandOutcome> answer_required(std::shared_ptr<const ReadyCore> core) {
  auto asking = e2e::e2e_required(core->e2e->engine_ptr());
  auto required = co_await std::move(asking);
  if (!required) co_return command_failure(required.error());
  // The await has two layers: the outer result tells whether the question could be answered, and
  // the inner value is the answer itself. A negative answer is still a success.
  co_return nlohmann::json(*required);
}

// A task over the ready core's engine; a core that did not build, or has no engine, answers
// its error at once.
template <class Args, class Answer>
void add_engine_command(HandlerSet& handlers, ShellContext& context, Answer answer) {
  // Captures context by reference, so it must outlive the handler set. The answer function is
  // copied into the handler.
  add_command<Args>(handlers, [&context, answer](Args, CommandCall&, Reply reply) {
    auto core = ready_core(context.states);
    if (!core) {
      reply.fail(command_error_json(core.error()));
      return;
    }
    // A core can be ready and still have no engine. Testing this here keeps both coroutines free
    // to dereference e2e.
    if (!(*core)->e2e) {
      reply.fail(command_error_json(CommandError::from_code("e2e.unavailable")));
      return;
    }
    // Calling answer only creates the coroutine; its body starts once the runtime runs it. Moving
    // the shared pointer in keeps the core alive until then and beyond.
    answer_from_task(context.runtime, std::move(reply), answer(std::move(core).value()));
  });
}

}  // namespace

std::vector<CommandEntry> e2e_status_command_rows() {
  using namespace arg_rules;
  const std::vector<SharedState> core_state{S::core};
  return {
      command_row<E2eStatusArgs>(Runs::task, core_state, {}),
      command_row<E2eRequiredArgs>(Runs::task, core_state, {}),
  };
}

HandlerSet e2e_status_command_handlers(ShellContext& context) {
  HandlerSet h;
  // Both coroutines have the same signature, which is what lets one helper register either.
  add_engine_command<E2eStatusArgs>(h, context, answer_status);
  add_engine_command<E2eRequiredArgs>(h, context, answer_required);
  return h;
}

}  // namespace zelto::desktop
