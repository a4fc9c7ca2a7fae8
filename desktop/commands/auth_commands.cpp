/*
 * Binds the auth command names to coroutines that call the core session functions and turn the
 * resulting AuthState into a CommandOutcome. Each lambda takes what it needs out of the call and
 * passes it by value to a named coroutine, whose frame then owns the session, strings and password
 * while the work is awaited. The answer goes through one of two helpers, depending on whether the
 * core function can fail.
 */
#include "desktop/commands/auth_commands.hpp"

#include <string>
#include <utility>

#include "base/secret.hpp"
#include "core/session/auth_state.hpp"
#include "core/session/session_end.hpp"
#include "core/session/session_restore.hpp"
#include "core/session/sign_in.hpp"
#include "desktop/commands/session_command.hpp"

namespace zelto::desktop {
namespace {

using core::AuthState;

// For core calls that give a plain AuthState and have no error to report. An awaitable can only be
// moved and is awaited once, hence the move.
boost::asio::awaitable<CommandOutcome> answer_state(boost::asio::awaitable<AuthState> work) {
  co_return auth_json(co_await std::move(work));
}

// For core calls that may fail: the whole result goes to auth_outcome, error included.
boost::asio::awaitable<CommandOutcome> answer_result(
    boost::asio::awaitable<core::CoreResult<AuthState>> work) {
  co_return auth_outcome(co_await std::move(work));
}

boost::asio::awaitable<CommandOutcome> restore(Session session) {
  co_return co_await answer_result(core::auth_restore(*session));
}

boost::asio::awaitable<CommandOutcome> current(Session session) {
  co_return co_await answer_state(core::session_auth_state(*session));
}

// The login stays in this coroutine's frame during the await, while the password is moved on, so
// this frame does not keep it.
boost::asio::awaitable<CommandOutcome> sign_in(Session session, std::string login,
                                               base::SecretString password) {
  co_return co_await answer_result(core::auth_sign_in(*session, login, std::move(password)));
}

boost::asio::awaitable<CommandOutcome> sign_in_code(Session session, std::string code) {
  co_return co_await answer_result(core::auth_sign_in_code(*session, code));
}

boost::asio::awaitable<CommandOutcome> cancel_code(Session session) {
  co_return co_await answer_state(core::auth_cancel_code(*session));
}

boost::asio::awaitable<CommandOutcome> sign_out(Session session, bool erase) {
  co_return co_await answer_result(core::session_sign_out(*session, erase));
}

}  // namespace

HandlerSet auth_command_handlers(ShellContext& context) {
  // Filled by assignment, so a name written twice in this function would keep the later handler
  // without an error; add_area only catches clashes between areas.
  HandlerSet handlers;
  handlers["auth_restore"] = with_session(
      context, [](Session session, CommandCall&) { return restore(std::move(session)); });
  handlers["auth_state"] = with_session(
      context, [](Session session, CommandCall&) { return current(std::move(session)); });
  handlers["auth_sign_in"] = with_session(context, [](Session session, CommandCall& call) {
    // Both texts are dereferenced without a test, which relies on the command's row making
    // `password` and `login` required.
    base::SecretString password(*call.args.text("password"));
    return sign_in(std::move(session), *call.args.text("login"), std::move(password));
  });
  handlers["auth_sign_in_code"] = with_session(context, [](Session session, CommandCall& call) {
    return sign_in_code(std::move(session), *call.args.text("code"));
  });
  handlers["auth_cancel_code"] = with_session(
      context, [](Session session, CommandCall&) { return cancel_code(std::move(session)); });
  handlers["auth_sign_out"] = with_session(context, [](Session session, CommandCall& call) {
    // Without an `erase` value the sign-out does not ask for erasing.
    return sign_out(std::move(session), call.args.boolean("erase").value_or(false));
  });
  return handlers;
}

}  // namespace zelto::desktop
