/*
 * Maps command names to handlers that read their arguments from the call by key and run the
 * matching core work on the session. A handler pulls the values out at once and returns a
 * coroutine that owns them. Required arguments are dereferenced without a test, so their presence
 * and type must be settled before a handler runs. The two commands with record arguments,
 * set_status and set_privacy, instead use check functions that return either an error text or the
 * work to run.
 */
#include "desktop/commands/account_commands.hpp"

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
#include "desktop/commands/client_command.hpp"
#include "desktop/commands/session_command.hpp"
#include "desktop/commands/shared_states.hpp"

namespace zelto::desktop {
namespace {

using base::SecretString;
using core::AuthState;
using core::CoreResult;
using Pending = std::shared_ptr<SignupPending>;

// Works for a T that has a core::json::to_json. A failed result returns before the dereference,
// which is valid for a success only.
template <class T>
CommandOutcome json_outcome(const CoreResult<T>& result) {
  if (!result) return command_failure(result.error());
  return RawJson::from_writer(core::json::to_json(*result));
}

// For core calls that end in a sign-in state. The calling coroutine, whose frame holds the session
// and the strings, stays suspended until this finishes, so references given to the core remain
// valid.
boost::asio::awaitable<CommandOutcome> answer_state(
    boost::asio::awaitable<CoreResult<AuthState>> work) {
  co_return auth_outcome(co_await std::move(work));
}

// For core calls with nothing to report but success or an error.
boost::asio::awaitable<CommandOutcome> answer_null(boost::asio::awaitable<CoreResult<void>> work) {
  co_return null_or_failure(co_await std::move(work));
}

// Sign-up and password reset.

boost::asio::awaitable<CommandOutcome> signup_config(Session session) {
  co_return json_outcome(co_await core::signup_config(*session));
}

// Owns its strings: the body first runs when the coroutine is awaited, by which time the handler's
// temporaries are gone.
boost::asio::awaitable<CommandOutcome> signup_email(Session session, std::string email,
                                                    std::optional<std::string> invite,
                                                    core::Locale locale) {
  // Turns an optional string into an optional view while keeping "no invite" distinct from an
  // empty one. `invite` outlives the awaited call, so the view does not dangle.
  std::optional<std::string_view> invite_code;
  if (invite) invite_code = *invite;
  co_return co_await answer_null(core::signup_email(*session, email, invite_code, locale));
}

boost::asio::awaitable<CommandOutcome> signup_verify(Session session, Pending pending,
                                                     std::string email, std::string code) {
  // The shared_ptr in this frame keeps the object with the token alive until the core has
  // answered.
  co_return co_await answer_null(core::signup_verify(*session, pending->token, email, code));
}

boost::asio::awaitable<CommandOutcome> signup_waitlist(Session session, std::string email) {
  co_return co_await answer_null(core::signup_waitlist(*session, email));
}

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

boost::asio::awaitable<CommandOutcome> password_reset(Session session, std::string email,
                                                      std::string code,
                                                      base::SecretString password) {
  co_return co_await answer_null(core::password_reset(*session, email, code, std::move(password)));
}

// Password, deletion, two-step sign-in and the signed-in sessions.

boost::asio::awaitable<CommandOutcome> change_password(Session session,
                                                       std::optional<base::SecretString> current,
                                                       base::SecretString next) {
  // An empty `current` is passed through as it is; whether the old password is required is left to
  // the core.
  co_return co_await answer_state(
      core::auth_change_password(*session, std::move(current), std::move(next)));
}

boost::asio::awaitable<CommandOutcome> delete_account(Session session,
                                                      base::SecretString password) {
  co_return co_await answer_state(core::delete_account(*session, std::move(password)));
}

boost::asio::awaitable<CommandOutcome> totp_setup(Session session) {
  co_return json_outcome(co_await core::totp_setup(*session));
}

boost::asio::awaitable<CommandOutcome> totp_enable(Session session, std::string code) {
  // The value is a list of secrets, written out by hand below, so the error branch that
  // json_outcome would supply is repeated here.
  auto codes = co_await core::totp_enable(*session, code);
  if (!codes) co_return command_failure(codes.error());
  // The array is opened and closed outside the loop, so three codes give three strings in their
  // given order and no codes give [].
  core::json::Writer w;
  w.begin_array();
  for (const base::SecretString& one : *codes) w.value(one.view());
  w.end_array();
  co_return RawJson::from_writer(w.take());
}

boost::asio::awaitable<CommandOutcome> totp_disable(Session session, base::SecretString password,
                                                    std::string code) {
  co_return co_await answer_null(core::totp_disable(*session, std::move(password), code));
}

boost::asio::awaitable<CommandOutcome> security_sessions(Session session) {
  co_return json_outcome(co_await core::security_sessions(*session));
}

boost::asio::awaitable<CommandOutcome> security_revoke(Session session, core::Uuid id) {
  co_return co_await answer_null(core::security_revoke(*session, id));
}

// Profile, status, username, privacy and language.

boost::asio::awaitable<CommandOutcome> set_display_name(Session session, std::string name) {
  co_return co_await answer_state(core::set_display_name(*session, name));
}

boost::asio::awaitable<CommandOutcome> set_phone(Session session, std::string phone) {
  co_return co_await answer_state(core::set_phone(*session, phone));
}

boost::asio::awaitable<CommandOutcome> set_status(Session session,
                                                  std::optional<core::CustomStatus> status) {
  co_return co_await answer_state(core::set_status(*session, std::move(status)));
}

boost::asio::awaitable<CommandOutcome> check_username(Session session, std::string username) {
  co_return json_outcome(co_await core::check_username(*session, username));
}

boost::asio::awaitable<CommandOutcome> change_username(Session session, std::string username) {
  co_return co_await answer_state(core::change_username(*session, username));
}

// The common end of set_privacy, set_last_seen_visible and set_locale, which differ just in the
// field of `change` they fill.
boost::asio::awaitable<CommandOutcome> profile_update(Session session, core::ProfileChange change) {
  co_return co_await answer_state(core::profile_update(*session, std::move(change)));
}

// Reads a text argument into a SecretString and overwrites the string it passed through. A missing
// argument gives nullopt: change_password accepts that for "current", while the other uses
// dereference the result and so need the argument to be present.
std::optional<base::SecretString> secret_arg(const CommandCall& call, std::string_view key) {
  auto text = call.args.text(key);
  if (!text) return std::nullopt;
  base::SecretString secret(*text);
  // Must come after the secret is built, and relies on the secret holding its own copy: wiped
  // earlier, the secret would consist of zero characters. For a text of 6 characters all 6 are
  // overwritten and the length stays 6.
  std::fill(text->begin(), text->end(), '\0');
  return secret;
}

// Reads the status record before any work is made, so a record that cannot be read ends in an
// error text and the core is not called.
core::Result<SessionWorkOnly, std::string> check_set_status(CommandCall& call) {
  std::optional<core::CustomStatus> status;
  const nlohmann::json* given = call.args.find("status");
  // A missing key and an explicit null are treated alike: {} and {"status":null} both skip the
  // read and leave `status` empty, which set_status passes on to the core.
  if (given && !given->is_null()) {
    auto read = read_record_arg<core::CustomStatus>(
        call, "status",
        [](core::json::Reader& r, core::CustomStatus& s) { return core::read_json(r, s); });
    if (!read) return core::fail(std::move(read).error());
    status = std::move(read).value();
  }
  // Captured by value, since the local `status` is gone once this function returns. The closure is
  // not mutable, so set_status gets a copy and the closure keeps its own.
  return SessionWorkOnly(
      [status](Session session) { return set_status(std::move(session), status); });
}

// Has no branch for a missing or null record, unlike check_set_status: read_record_arg runs in
// each case, and its failure becomes the error text.
core::Result<SessionWorkOnly, std::string> check_set_privacy(CommandCall& call) {
  auto read = read_record_arg<core::PrivacyChange>(
      call, "change",
      [](core::json::Reader& r, core::PrivacyChange& c) { return core::read_json(r, c); });
  if (!read) return core::fail(std::move(read).error());
  // Just `privacy` is filled; the remaining fields stay as default-constructed. The finished
  // change is then copied into the work, which runs after this function has returned.
  core::ProfileChange change;
  change.privacy = *read;
  return SessionWorkOnly(
      [change](Session session) { return profile_update(std::move(session), change); });
}

}  // namespace

// The keys are plain strings, as are the argument names, so the compiler cannot catch a
// misspelling in either. The handlers use `context` after this function returns, so it must
// outlive the set.
HandlerSet account_command_handlers(ShellContext& context) {
  HandlerSet h;
  // Evaluated on each call that needs it, so signup_verify and signup_complete get the sign-up
  // state held at that time rather than one fixed at start.
  auto pending = [&context] { return context.states.signup_pending(); };

  h["signup_config"] = with_session(
      context, [](Session session, CommandCall&) { return signup_config(std::move(session)); });
  // "email" and "locale" are unwrapped as required arguments; "inviteCode" is handed over as the
  // optional it is, so leaving it out is no error here.
  h["signup_email"] = with_session(context, [](Session session, CommandCall& call) {
    return signup_email(std::move(session), *call.args.text("email"), call.args.text("inviteCode"),
                        *call.args.locale("locale"));
  });
  h["signup_verify"] = with_session(context, [pending](Session session, CommandCall& call) {
    return signup_verify(std::move(session), pending(), *call.args.text("email"),
                         *call.args.text("code"));
  });
  h["signup_waitlist"] = with_session(context, [](Session session, CommandCall& call) {
    return signup_waitlist(std::move(session), *call.args.text("email"));
  });
  // All values are copied out of the call into the coroutine's parameters before the lambda
  // returns, so the work does not refer to `call` later. The password takes the route through
  // secret_arg.
  h["signup_complete"] = with_session(context, [pending](Session session, CommandCall& call) {
    return signup_complete(std::move(session), pending(), *call.args.text("username"),
                           *call.args.text("displayName"), *secret_arg(call, "password"),
                           *call.args.locale("locale"));
  });
  h["password_forgot"] = with_session(context, [](Session session, CommandCall& call) {
    return password_forgot(std::move(session), *call.args.text("email"),
                           *call.args.locale("locale"));
  });
  h["password_reset"] = with_session(context, [](Session session, CommandCall& call) {
    return password_reset(std::move(session), *call.args.text("email"), *call.args.text("code"),
                          *secret_arg(call, "newPassword"));
  });

  // "current" stays an optional and may be absent, whereas "new" is unwrapped and has to be there.
  h["auth_change_password"] = with_session(context, [](Session session, CommandCall& call) {
    return change_password(std::move(session), secret_arg(call, "current"),
                           *secret_arg(call, "new"));
  });
  h["delete_account"] = with_session(context, [](Session session, CommandCall& call) {
    return delete_account(std::move(session), *secret_arg(call, "password"));
  });
  h["totp_setup"] = with_session(
      context, [](Session session, CommandCall&) { return totp_setup(std::move(session)); });
  h["totp_enable"] = with_session(context, [](Session session, CommandCall& call) {
    return totp_enable(std::move(session), *call.args.text("code"));
  });
  h["totp_disable"] = with_session(context, [](Session session, CommandCall& call) {
    return totp_disable(std::move(session), *secret_arg(call, "password"), *call.args.text("code"));
  });
  h["security_sessions"] = with_session(
      context, [](Session session, CommandCall&) { return security_sessions(std::move(session)); });
  h["security_revoke"] = with_session(context, [](Session session, CommandCall& call) {
    return security_revoke(std::move(session), *call.args.uuid("sessionId"));
  });

  h["set_display_name"] = with_session(context, [](Session session, CommandCall& call) {
    return set_display_name(std::move(session), *call.args.text("name"));
  });
  h["set_phone"] = with_session(context, [](Session session, CommandCall& call) {
    return set_phone(std::move(session), *call.args.text("phone"));
  });
  // Goes through a check function because a record can be malformed in ways that need an error
  // text of their own, which the plain lambdas, returning only the coroutine, do not produce.
  h["set_status"] = with_session_checked(context, check_set_status);
  h["check_username"] = with_session(context, [](Session session, CommandCall& call) {
    return check_username(std::move(session), *call.args.text("username"));
  });
  h["change_username"] = with_session(context, [](Session session, CommandCall& call) {
    return change_username(std::move(session), *call.args.text("username"));
  });
  h["set_privacy"] = with_session_checked(context, check_set_privacy);
  // The star unwraps the optional and does not test the flag: an "on" of false is assigned and
  // sent like true.
  h["set_last_seen_visible"] = with_session(context, [](Session session, CommandCall& call) {
    core::ProfileChange change;
    change.last_seen_visible = *call.args.boolean("on");
    return profile_update(std::move(session), std::move(change));
  });
  // Like the last-seen setting, the locale becomes a one-field ProfileChange, so the answer is the
  // sign-in state that profile_update gets from the core.
  h["set_locale"] = with_session(context, [](Session session, CommandCall& call) {
    core::ProfileChange change;
    change.locale = *call.args.locale("locale");
    return profile_update(std::move(session), std::move(change));
  });
  return h;
}

}  // namespace zelto::desktop
