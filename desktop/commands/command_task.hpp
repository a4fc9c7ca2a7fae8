#pragma once
// The tail of every task command: a coroutine on the async runtime whose outcome, JSON text
// or a `CommandError`, becomes the page's answer.

#include <memory>

#include <boost/asio/awaitable.hpp>
#include <nlohmann/json.hpp>

#include "core/base/error.hpp"
#include "core/runtime/runtime.hpp"
#include "desktop/base/command_error.hpp"
#include "desktop/base/raw_json.hpp"
#include "desktop/bridge/command_invocation.hpp"

namespace zelto::desktop {

struct ReadyCore;
class SharedStates;

// A body that builds a DOM may return it: it is dumped once, into the outcome.
using CommandOutcome = core::Result<RawJson, CommandError>;

// Starts `work` on the runtime and answers `reply` when it ends. A task that ends by an
// exception drops the reply, which fails the call, so the page never waits forever.
void answer_from_task(core::Runtime& runtime, Reply reply,
                      boost::asio::awaitable<CommandOutcome> work);

// The core ready for commands, or the error object of its failed construction (`Core` is
// checked for registration before any body runs).
core::Result<std::shared_ptr<const ReadyCore>, CommandError> ready_core(const SharedStates& states);

// The error object of a core failure.
inline CommandOutcome command_failure(const core::CoreError& error) {
  return core::fail(CommandError::from(error));
}

}  // namespace zelto::desktop
