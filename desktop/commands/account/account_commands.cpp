/*
 * Binds the account commands to the core. account_command_rows declares each command's arguments
 * and the shared states it uses, and account_command_handlers gives the code that runs for the
 * same Args types, so the two lists change together. A call enters through with_session, which
 * passes the session and the typed arguments to a small lambda; the lambda moves them into one of
 * the coroutines here, which awaits the core and turns the result into a CommandOutcome. Verifying
 * and completing a sign-up both work on the shared signup_pending state.
 */
#include "desktop/commands/account/account_commands.hpp"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/secret.hpp"
#include "core/account/account_delete.hpp"
#include "core/account/password_change.hpp"
#include "core/account/password_reset.hpp"
#include "core/account/profile_update.hpp"
#include "core/account/sign_in_sessions.hpp"
#include "core/account/signup.hpp"
#include "core/account/two_step.hpp"
#include "core/account/username_check.hpp"
#include "core/json/json_writer.hpp"
#include "desktop/commands/account/account_args.hpp"
#include "desktop/commands/account/session_command.hpp"
#include "desktop/commands/client_command.hpp"
#include "desktop/commands/command_row.hpp"
#include "desktop/commands/typed_handler.hpp"
#include "desktop/registry/shared_states.hpp"

namespace zelto::desktop {
namespace {

using base::SecretString;
using core::AuthState;
using core::CoreResult;
using Pending = std::shared_ptr<SignupPending>;

// Answers a core result whose value has a to_json: the error object on failure, otherwise the
// value as raw JSON. The error test has to come first, since the value is dereferenced right after
// it.
template <class T>
CommandOutcome json_outcome(const CoreResult<T>& result) {
  if (!result) return command_failure(result.error());
  return RawJson::from_writer(core::json::to_json(*result));
}

// Awaits core work that ends in a sign-in state and answers that state whole, or the error.
// Callers may build `work` from references into their own frame: they stay suspended in their
// co_await until this returns, so what the references point at is still alive.
boost::asio::awaitable<CommandOutcome> answer_state(
    boost::asio::awaitable<CoreResult<AuthState>> work) {
  // An asio awaitable can be moved but not copied, so the parameter has to be handed over.
  co_return auth_outcome(co_await std::move(work));
}

// The counterpart of answer_state for core work that yields no value: the page learns whether it
// succeeded, or the error, and nothing more.
boost::asio::awaitable<CommandOutcome> answer_null(boost::asio::awaitable<CoreResult<void>> work) {
  co_return null_or_failure(co_await std::move(work));
}

// Sign-up and password reset.

boost::asio::awaitable<CommandOutcome> signup_config(Session session) {
  // `session` is a parameter held in the coroutine frame, so the reference given to the core stays
  // valid while this is suspended.
  co_return json_outcome(co_await core::signup_config(*session));
}

// The strings are taken by value because an asio coroutine starts its body only when awaited,
// after the handler lambda that called it has returned. References to that lambda's arguments
// would dangle by then.
boost::asio::awaitable<CommandOutcome> signup_email(Session session, std::string email,
                                                    std::optional<std::string> invite,
                                                    core::Locale locale) {
  // The view points into `invite`, which lives in this frame until the co_await below ends. A
  // missing invite stays an empty optional, while an invite given as "" arrives as a present view
  // of length 0, so the core can tell the two apart.
  std::optional<std::string_view> invite_code;
  if (invite) invite_code = *invite;
  co_return co_await answer_null(core::signup_email(*session, email, invite_code, locale));
}

// `pending` is a shared reference, so the object holding the token stays alive while the core
// works on it, even if its other holders let go meanwhile.
boost::asio::awaitable<CommandOutcome> signup_verify(Session session, Pending pending,
                                                     std::string email, std::string code) {
  co_return co_await answer_null(core::signup_verify(*session, pending->token, email, code));
}

boost::asio::awaitable<CommandOutcome> signup_waitlist(Session session, std::string email) {
  co_return co_await answer_null(core::signup_waitlist(*session, email));
}

// Uses the token of the same shared state as signup_verify. Unlike that step it answers a whole
// sign-in state, because core::signup_complete yields an AuthState.
boost::asio::awaitable<CommandOutcome> signup_complete(Session session, Pending pending,
                                                       std::string username,
                                                       std::string display_name,
                                                       base::SecretString password,
                                                       core::Locale locale) {
  co_return co_await answer_state(core::signup_complete(*session, pending->token, username,
                                                        display_name, std::move(password), locale));
}

boost::asio::awaitable<CommandOutcome> password_forgot(Session session, std::string email,
                                                       core::Locale locale) {
  co_return co_await answer_null(core::password_forgot(*session, email, locale));
}

// Answers null rather than a sign-in state, so the page gets no new state from the reset itself.
// The password is moved along so that this step makes no further copy of it.
boost::asio::awaitable<CommandOutcome> password_reset(Session session, std::string email,
                                                      std::string code,
                                                      base::SecretString password) {
  co_return co_await answer_null(core::password_reset(*session, email, code, std::move(password)));
}

// Password, deletion, two-step sign-in and the signed-in sessions.

boost::asio::awaitable<CommandOutcome> change_password(Session session,
                                                       std::optional<base::SecretString> current,
                                                       base::SecretString next) {
  // `current` may be empty, as its row lists it as optional. It is passed on unchanged, and the
  // core decides whether a change without it is acceptable.
  co_return co_await answer_state(
      core::auth_change_password(*session, std::move(current), std::move(next)));
}

// Answers the AuthState that the core yields after the deletion, not a plain null, so the page can
// take its next state from the answer.
boost::asio::awaitable<CommandOutcome> delete_account(Session session,
                                                      base::SecretString password) {
  co_return co_await answer_state(core::delete_account(*session, std::move(password)));
}

boost::asio::awaitable<CommandOutcome> totp_setup(Session session) {
  co_return json_outcome(co_await core::totp_setup(*session));
}

boost::asio::awaitable<CommandOutcome> totp_enable(Session session, std::string code) {
  // The codes are SecretStrings in a list, so this command writes its answer by hand instead of
  // going through json_outcome.
  auto codes = co_await core::totp_enable(*session, code);
  if (!codes) co_return command_failure(codes.error());
  // Codes "a1" and "b2" become ["a1","b2"]. An empty list still gives a valid [], because the
  // brackets are written outside the loop.
  core::json::Writer w;
  w.begin_array();
  for (const base::SecretString& one : *codes) w.value(one.view());
  w.end_array();
  co_return RawJson::from_writer(w.take());
}

// Neither the password nor the code is checked here; a refusal of either comes back as the core's
// error.
boost::asio::awaitable<CommandOutcome> totp_disable(Session session, base::SecretString password,
                                                    std::string code) {
  co_return co_await answer_null(core::totp_disable(*session, std::move(password), code));
}

boost::asio::awaitable<CommandOutcome> security_sessions(Session session) {
  co_return json_outcome(co_await core::security_sessions(*session));
}

// Answers null, not the shortened list: a page that shows the sessions has to ask
// security_sessions again to see the effect.
boost::asio::awaitable<CommandOutcome> security_revoke(Session session, core::Uuid id) {
  co_return co_await answer_null(core::security_revoke(*session, id));
}

// Profile, status, username, privacy and language.

boost::asio::awaitable<CommandOutcome> set_display_name(Session session, std::string name) {
  // The name goes to the core as received, with no trimming or length check on the way.
  co_return co_await answer_state(core::set_display_name(*session, name));
}

boost::asio::awaitable<CommandOutcome> set_phone(Session session, std::string phone) {
  co_return co_await answer_state(core::set_phone(*session, phone));
}

// An empty `status` is valid input and reaches the core as such; a call that leaves the argument
// out ends up here the same way.
boost::asio::awaitable<CommandOutcome> set_status(Session session,
                                                  std::optional<core::CustomStatus> status) {
  co_return co_await answer_state(core::set_status(*session, std::move(status)));
}

// Answers the result of the check itself, where change_username answers a sign-in state. Nothing
// from the check is kept here for a later change, so change_username has to be ready for a refusal
// of its own.
boost::asio::awaitable<CommandOutcome> check_username(Session session, std::string username) {
  co_return json_outcome(co_await core::check_username(*session, username));
}

boost::asio::awaitable<CommandOutcome> change_username(Session session, std::string username) {
  co_return co_await answer_state(core::change_username(*session, username));
}

// Shared by the privacy, last-seen and language commands. Their handlers each fill one field of a
// ProfileChange and leave the rest to this coroutine.
boost::asio::awaitable<CommandOutcome> profile_update(Session session, core::ProfileChange change) {
  co_return co_await answer_state(core::profile_update(*session, std::move(change)));
}

}  // namespace

// The rows name no command: each gives just its Args type, so the command's identity has to come
// from that type. The quoted names are the arguments as the page spells them, which can differ
// from the C++ fields: "inviteCode" is read as invite_code, and "new", a C++ keyword, as next.
std::vector<CommandEntry> account_command_rows() {
  using namespace arg_rules;
  // Most rows need the core alone. Those of SignupVerifyArgs and SignupCompleteArgs add
  // signup_pending, matching the two handlers that call pending(). A handler that starts or stops
  // using a shared state needs its row changed too.
  const std::vector<SharedState> core_state{S::core};
  const std::vector<SharedState> core_pending{S::core, S::signup_pending};
  return {
      command_row<AuthChangePasswordArgs>(Runs::task, core_state,
                                          {opt("current", ArgType::text), text("new")}),
      command_row<DeleteAccountArgs>(Runs::task, core_state, {text("password")}),
      command_row<SignupConfigArgs>(Runs::task, core_state, {}),
      command_row<SignupEmailArgs>(
          Runs::task, core_state,
          {text("email"), opt("inviteCode", ArgType::text), req("locale", ArgType::language)}),
      command_row<SignupVerifyArgs>(Runs::task, core_pending, {text("email"), text("code")}),
      command_row<SignupWaitlistArgs>(Runs::task, core_state, {text("email")}),
      command_row<SignupCompleteArgs>(Runs::task, core_pending,
                                      {text("username"), text("displayName"), text("password"),
                                       req("locale", ArgType::language)}),
      command_row<PasswordForgotArgs>(Runs::task, core_state,
                                      {text("email"), req("locale", ArgType::language)}),
      command_row<PasswordResetArgs>(Runs::task, core_state,
                                     {text("email"), text("code"), text("newPassword")}),
      command_row<SecuritySessionsArgs>(Runs::task, core_state, {}),
      command_row<SecurityRevokeArgs>(Runs::task, core_state, {uuid("sessionId")}),
      command_row<TotpSetupArgs>(Runs::task, core_state, {}),
      command_row<TotpEnableArgs>(Runs::task, core_state, {text("code")}),
      command_row<TotpDisableArgs>(Runs::task, core_state, {text("password"), text("code")}),
      command_row<SetLocaleArgs>(Runs::task, core_state, {req("locale", ArgType::language)}),
      command_row<SetLastSeenVisibleArgs>(Runs::task, core_state, {flag("on")}),
      command_row<SetPrivacyArgs>(Runs::task, core_state, {rec("change", "PrivacyChange")}),
      command_row<SetDisplayNameArgs>(Runs::task, core_state, {text("name")}),
      command_row<ChangeUsernameArgs>(Runs::task, core_state, {text("username")}),
      command_row<CheckUsernameArgs>(Runs::task, core_state, {text("username")}),
      command_row<SetPhoneArgs>(Runs::task, core_state, {text("phone")}),
      command_row<SetStatusArgs>(Runs::task, core_state, {opt_rec("status", "CustomStatus")}),
  };
}

// The handlers keep a reference to `context`, through with_session and through `pending`, so the
// context must outlive the returned set. The lambdas are not coroutines themselves: they call one
// and return its awaitable. A coroutine lambda would keep its captures in the closure, not in the
// frame, and would depend on the closure staying alive.
HandlerSet account_command_handlers(ShellContext& context) {
  HandlerSet h;
  // Fetches the pending sign-up when a command runs, not when the set is built, so each call gets
  // the object the states hold at that moment.
  auto pending = [&context] { return context.states.signup_pending(); };

  add_command<SignupConfigArgs>(h, with_session(context, [](Session session, SignupConfigArgs) {
                                  return signup_config(std::move(session));
                                }));
  // `a` is the lambda's own value and is not read again, so its strings can be moved into the
  // coroutine; the locale is a plain copy.
  add_command<SignupEmailArgs>(h, with_session(context, [](Session session, SignupEmailArgs a) {
                                 return signup_email(std::move(session), std::move(a.email),
                                                     std::move(a.invite_code), a.locale);
                               }));
  // pending() runs inside the lambda, so the shared reference is already among the coroutine's
  // parameters before any of its work starts.
  add_command<SignupVerifyArgs>(
      h, with_session(context, [pending](Session session, SignupVerifyArgs a) {
        return signup_verify(std::move(session), pending(), std::move(a.email), std::move(a.code));
      }));
  add_command<SignupWaitlistArgs>(h,
                                  with_session(context, [](Session session, SignupWaitlistArgs a) {
                                    return signup_waitlist(std::move(session), std::move(a.email));
                                  }));
  // Fetches the state anew instead of remembering the one signup_verify used. Both steps reach the
  // same token as long as the states still hand out the same object.
  add_command<SignupCompleteArgs>(
      h, with_session(context, [pending](Session session, SignupCompleteArgs a) {
        return signup_complete(std::move(session), pending(), std::move(a.username),
                               std::move(a.display_name), std::move(a.password), a.locale);
      }));
  add_command<PasswordForgotArgs>(
      h, with_session(context, [](Session session, PasswordForgotArgs a) {
        return password_forgot(std::move(session), std::move(a.email), a.locale);
      }));
  add_command<PasswordResetArgs>(h, with_session(context, [](Session session, PasswordResetArgs a) {
                                   return password_reset(std::move(session), std::move(a.email),
                                                         std::move(a.code),
                                                         std::move(a.new_password));
                                 }));

  add_command<AuthChangePasswordArgs>(
      h, with_session(context, [](Session session, AuthChangePasswordArgs a) {
        return change_password(std::move(session), std::move(a.current), std::move(a.next));
      }));
  add_command<DeleteAccountArgs>(h, with_session(context, [](Session session, DeleteAccountArgs a) {
                                   return delete_account(std::move(session), std::move(a.password));
                                 }));
  add_command<TotpSetupArgs>(h, with_session(context, [](Session session, TotpSetupArgs) {
                               return totp_setup(std::move(session));
                             }));
  add_command<TotpEnableArgs>(h, with_session(context, [](Session session, TotpEnableArgs a) {
                                return totp_enable(std::move(session), std::move(a.code));
                              }));
  add_command<TotpDisableArgs>(h, with_session(context, [](Session session, TotpDisableArgs a) {
                                 return totp_disable(std::move(session), std::move(a.password),
                                                     std::move(a.code));
                               }));
  add_command<SecuritySessionsArgs>(
      h, with_session(context, [](Session session, SecuritySessionsArgs) {
        return security_sessions(std::move(session));
      }));
  add_command<SecurityRevokeArgs>(h,
                                  with_session(context, [](Session session, SecurityRevokeArgs a) {
                                    return security_revoke(std::move(session), a.session_id);
                                  }));

  add_command<SetDisplayNameArgs>(h,
                                  with_session(context, [](Session session, SetDisplayNameArgs a) {
                                    return set_display_name(std::move(session), std::move(a.name));
                                  }));
  add_command<SetPhoneArgs>(h, with_session(context, [](Session session, SetPhoneArgs a) {
                              return set_phone(std::move(session), std::move(a.phone));
                            }));
  add_command<SetStatusArgs>(h, with_session(context, [](Session session, SetStatusArgs a) {
                               return set_status(std::move(session), std::move(a.status));
                             }));
  add_command<CheckUsernameArgs>(h, with_session(context, [](Session session, CheckUsernameArgs a) {
                                   return check_username(std::move(session), std::move(a.username));
                                 }));
  add_command<ChangeUsernameArgs>(
      h, with_session(context, [](Session session, ChangeUsernameArgs a) {
        return change_username(std::move(session), std::move(a.username));
      }));
  // Sets `privacy` alone; the other fields of the change keep their default-constructed values.
  add_command<SetPrivacyArgs>(h, with_session(context, [](Session session, SetPrivacyArgs a) {
                                core::ProfileChange change;
                                change.privacy = std::move(a.change);
                                return profile_update(std::move(session), std::move(change));
                              }));
  // `on` is assigned for true and false alike, so turning the setting off is sent to the core just
  // as turning it on is.
  add_command<SetLastSeenVisibleArgs>(
      h, with_session(context, [](Session session, SetLastSeenVisibleArgs a) {
        core::ProfileChange change;
        change.last_seen_visible = a.on;
        return profile_update(std::move(session), std::move(change));
      }));
  // desk_watch_auth takes the notification and tray language from the person in the sign-in state,
  // so a locale changed here can reach those texts by way of a new state.
  add_command<SetLocaleArgs>(h, with_session(context, [](Session session, SetLocaleArgs a) {
                               core::ProfileChange change;
                               change.locale = a.locale;
                               return profile_update(std::move(session), std::move(change));
                             }));
  return h;
}

}  // namespace zelto::desktop
