/*
 * Binds the sign-in commands to the core session, with a row and a handler for each Args type. A
 * handler gets the session from with_session and returns a coroutine that awaits one core call and
 * answers with the sign-in state. A sign-in can take two calls: sign_in with login and password,
 * then sign_in_code with the one-time code, or cancel_code to give up that step.
 */
#include "desktop/commands/account/auth_commands.hpp"

#include <string>
#include <utility>

#include "base/secret.hpp"
#include "core/session/auth_state.hpp"
#include "core/session/session_end.hpp"
#include "core/session/session_restore.hpp"
#include "core/session/sign_in.hpp"
#include "desktop/commands/account/account_args.hpp"
#include "desktop/commands/account/session_command.hpp"
#include "desktop/commands/command_row.hpp"
#include "desktop/commands/typed_handler.hpp"

namespace zelto::desktop {
namespace {

using core::AuthState;

// For core calls whose return type has no room for an error, such as session_auth_state and
// auth_cancel_code, so there is no failure branch. answer_result serves the calls that can fail.
boost::asio::awaitable<CommandOutcome> answer_state(boost::asio::awaitable<AuthState> work) {
  co_return auth_json(co_await std::move(work));
}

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

// sign_in_code later receives the code alone, without login or password, so whatever else the
// attempt needs has to be kept by the session between the two calls.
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

// "erase" is the one argument that may be left out; sign_out then gets the value AuthSignOutArgs
// holds for the field in that case.
std::vector<CommandEntry> auth_command_rows() {
  using namespace arg_rules;
  return {
      command_row<AuthRestoreArgs>(Runs::task, {S::core}, {}),
      command_row<AuthStateArgs>(Runs::task, {S::core}, {}),
      command_row<AuthSignInArgs>(Runs::task, {S::core}, {text("login"), text("password")}),
      command_row<AuthSignInCodeArgs>(Runs::task, {S::core}, {text("code")}),
      command_row<AuthCancelCodeArgs>(Runs::task, {S::core}, {}),
      command_row<AuthSignOutArgs>(Runs::task, {S::core}, {opt("erase", ArgType::boolean)}),
  };
}

// The handlers refer to `context` through with_session, so it must outlive the returned set.
HandlerSet auth_command_handlers(ShellContext& context) {
  HandlerSet h;
  add_command<AuthRestoreArgs>(h, with_session(context, [](Session session, AuthRestoreArgs) {
                                 return restore(std::move(session));
                               }));
  add_command<AuthStateArgs>(h, with_session(context, [](Session session, AuthStateArgs) {
                               return current(std::move(session));
                             }));
  add_command<AuthSignInArgs>(h, with_session(context, [](Session session, AuthSignInArgs args) {
                                return sign_in(std::move(session), std::move(args.login),
                                               std::move(args.password));
                              }));
  add_command<AuthSignInCodeArgs>(
      h, with_session(context, [](Session session, AuthSignInCodeArgs args) {
        return sign_in_code(std::move(session), std::move(args.code));
      }));
  add_command<AuthCancelCodeArgs>(h, with_session(context, [](Session session, AuthCancelCodeArgs) {
                                    return cancel_code(std::move(session));
                                  }));
  add_command<AuthSignOutArgs>(h, with_session(context, [](Session session, AuthSignOutArgs args) {
                                 return sign_out(std::move(session), args.erase);
                               }));
  return h;
}

}  // namespace zelto::desktop
