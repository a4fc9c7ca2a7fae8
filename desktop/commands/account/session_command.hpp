#pragma once
// What the account commands share: a body that needs the core's session, and the answers
// made of the sign-in state or of a core result.

#include <memory>
#include <string>
#include <utility>

#include <boost/asio/awaitable.hpp>

#include "core/session/account_session.hpp"
#include "core/session/auth_state.hpp"
#include "desktop/commands/command_task.hpp"
#include "desktop/commands/dispatch.hpp"
#include "desktop/commands/shell_context.hpp"
#include "desktop/registry/ready_core.hpp"

namespace zelto::desktop {

using Session = std::shared_ptr<core::AccountSession>;

inline RawJson auth_json(const core::AuthState& state) {
  std::string text;
  core::auth_state_write(state, text);
  return RawJson::from_writer(std::move(text));
}

// The state written whole, or the error object.
inline CommandOutcome auth_outcome(const core::CoreResult<core::AuthState>& state) {
  if (!state) return command_failure(state.error());
  return auth_json(*state);
}

// A task command whose work needs the session: `work(Session, Args)` gives the coroutine that
// answers; the session reference travels with it, so the session outlives the work. A core that
// failed to build answers its error at once.
template <class Work>
auto with_session(ShellContext& context, Work work) {
  return [&context, work](auto args, CommandCall&, Reply reply) {
    auto core = ready_core(context.states);
    if (!core) {
      reply.fail(command_error_json(core.error()));
      return;
    }
    answer_from_task(context.runtime, std::move(reply), work((*core)->session, std::move(args)));
  };
}

}  // namespace zelto::desktop
