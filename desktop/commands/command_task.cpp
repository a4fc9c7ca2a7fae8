/*
 * Turns a coroutine's outcome into exactly one use of the reply, and gives command bodies shared
 * access to the built core. A body typically calls ready_core first, answers its error directly,
 * and otherwise hands its coroutine to answer_from_task.
 */
#include "desktop/commands/command_task.hpp"

#include <exception>
#include <utility>

#include "core/base/error_codes.hpp"
#include "core/base/log.hpp"
#include "desktop/commands/dispatch.hpp"
#include "desktop/registry/ready_core.hpp"
#include "desktop/registry/shared_states.hpp"

namespace zelto::desktop {
namespace {

// Takes both parameters by value, so the coroutine frame owns them after answer_from_task has
// returned.
boost::asio::awaitable<void> answer(Reply reply, boost::asio::awaitable<CommandOutcome> work) {
  try {
    auto outcome = co_await std::move(work);
    if (outcome) {
      reply.ok(std::move(outcome).value());
    } else {
      reply.fail(command_error_json(outcome.error()));
    }
  } catch (const std::exception& error) {
    // Only logs: the reply goes unanswered and is destroyed with the frame.
    core::log::error("zelto::desktop", "command task failed", {{"error", error.what()}});
  }
}

}  // namespace

void answer_from_task(core::Runtime& runtime, Reply reply,
                      boost::asio::awaitable<CommandOutcome> work) {
  runtime.spawn(answer(std::move(reply), std::move(work)));
}

core::Result<std::shared_ptr<const ReadyCore>, CommandError> ready_core(
    const SharedStates& states) {
  auto core = states.core();
  // A null pointer means that no core is registered, while the next check covers one whose build
  // failed.
  if (!core) return core::fail(CommandError::from_code(core::codes::client_config));
  if (!core->value) return core::fail(CommandError::from(core->value.error()));
  // Shares ownership with the registered core, so a task keeps what it uses alive.
  return std::shared_ptr<const ReadyCore>(core, core->ready());
}

}  // namespace zelto::desktop
