#pragma once
// The handler of a task command whose work needs the core with its engine.

#include <memory>
#include <utility>

#include "core/base/error_codes.hpp"
#include "desktop/commands/client_command.hpp"

namespace zelto::desktop {

using HeldCore = std::shared_ptr<const ReadyCore>;

// `work(HeldCore, Args)` gives the coroutine that answers, which holds the core for as long as it
// runs. A core that failed to start answers its error, one without an engine "e2e.unavailable".
template <class Work>
auto with_engine(ShellContext& context, Work work) {
  return [&context, work](auto args, CommandCall&, Reply reply) {
    auto core = ready_core(context.states);
    if (!core) {
      reply.fail(command_error_json(core.error()));
      return;
    }
    if (!(*core)->e2e) {
      reply.fail(command_error_json(CommandError::from_code(core::codes::e2e_unavailable)));
      return;
    }
    answer_from_task(context.runtime, std::move(reply),
                     work(std::move(core).value(), std::move(args)));
  };
}

}  // namespace zelto::desktop
