#pragma once
// What the account commands share: a body that needs the core's session, and the answers
// made of the sign-in state or of a core result.

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include <boost/asio/awaitable.hpp>

#include "core/session/account_session.hpp"
#include "core/session/auth_state.hpp"
#include "desktop/commands/command_task.hpp"
#include "desktop/commands/core_setup.hpp"
#include "desktop/commands/dispatch.hpp"
#include "desktop/commands/shell_context.hpp"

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

// What one command does with the session and its decoded arguments. The session reference
// travels with the coroutine, so the session outlives the work.
using SessionWork =
    std::function<boost::asio::awaitable<CommandOutcome>(Session session, CommandCall& call)>;

// A core that failed to build answers its error at once, before any work starts.
inline CommandBody with_session(ShellContext& context, SessionWork work) {
  return [&context, work = std::move(work)](CommandCall call, Reply reply) {
    auto core = ready_core(context.states);
    if (!core) {
      reply.fail(command_error_json(core.error()));
      return;
    }
    answer_from_task(context.runtime, std::move(reply), work((*core)->session, call));
  };
}

// Reads a call's record arguments before the work is made: the work, or the plain-text refusal
// of an argument that does not read.
using SessionWorkOnly = std::function<boost::asio::awaitable<CommandOutcome>(Session session)>;
using CheckedSessionWork =
    std::function<core::Result<SessionWorkOnly, std::string>(CommandCall& call)>;

// As with_session, for a body that reads record arguments itself: a refused argument answers
// the shell's argument error first, before a core that failed to build, and nothing is sent.
inline CommandBody with_session_checked(ShellContext& context, CheckedSessionWork check) {
  return [&context, check = std::move(check)](CommandCall call, Reply reply) {
    auto work = check(call);
    if (!work) {
      reply.fail(work.error());
      return;
    }
    auto core = ready_core(context.states);
    if (!core) {
      reply.fail(command_error_json(core.error()));
      return;
    }
    answer_from_task(context.runtime, std::move(reply), (*work)((*core)->session));
  };
}

}  // namespace zelto::desktop
