/*
 * Carries a sign-up from the policy query to a signed-in session. signup_verify trades the mailed
 * code for a token and stores it in the caller's SignupTokenSlot; signup_complete needs that token
 * and sends it with the chosen name and password. The steps before completion leave the session
 * state alone, while completion holds the session lock and hands the answer to
 * session_apply_login, as a password sign-in would.
 */
#include "core/account/signup.hpp"

#include <utility>

#include "core/account/account_failure.hpp"
#include "core/account/unsigned_request.hpp"
#include "core/api/api_send.hpp"
#include "core/base/error_codes.hpp"
#include "core/base/text_trim.hpp"
#include "core/json/json_field_table.hpp"
#include "core/json/json_record.hpp"
#include "core/session/device.hpp"
#include "core/session/sign_in.hpp"

namespace zelto::core {

namespace {

struct SignupToken {
  base::SecretString signup_token;
  std::string expires_at;  // read and dropped: the server alone decides when it expires
};

// Both keys are required, so an answer without expires_at is refused although its value goes
// unused.
json::Status read_json(json::Reader& reader, SignupToken& token) {
  return json::read_record(reader, json::required("signup_token", token.signup_token),
                           json::required("expires_at", token.expires_at));
}

std::string email_body(std::string_view email) {
  json::Writer w;
  w.begin_object();
  // Trimmed but not lower-cased, as in the other sign-up requests, so the server gets the same
  // spelling at each step.
  w.field("email", trim_white_space(email));
  w.end_object();
  return w.take();
}

// Secrets in the body: the text is moved into the request, which wipes what it never sent.
std::string complete_body(std::string_view token, std::string_view username,
                          std::string_view display_name, std::string_view password, Locale locale,
                          const DeviceInfo& device) {
  json::Writer w;
  w.begin_object();
  w.field("signup_token", token);
  w.field("username", login_normalise(username));
  w.field("display_name", trim_white_space(display_name));
  w.field("password", password);
  w.field("locale", locale);
  w.field("accept_terms", true);
  device_info_write(w, device);
  w.end_object();
  return w.take();
}

template <class R>  // SignupConfig, or const SignupConfig for writing
auto signup_config_fields(R& c) {
  // A missing open_until is accepted, but a missing mode or waitlist fails the read.
  return json::fields(
      json::required("mode", c.mode,
                     [](json::Reader& r, SignupMode& mode) { return signup_mode_read(r, mode); }),
      json::required("waitlist", c.waitlist), json::optional("open_until", c.open_until));
}

// Tells the one refusal that makes the stored token useless. After other errors the slot stays
// filled, so the person can try again without a new code.
bool token_refused(const CoreError& error) {
  return err_code(error) == codes::signup_token_invalid;
}

}  // namespace

json::Status read_json(json::Reader& reader, SignupConfig& config) {
  // Read into a local first, so a failed read leaves the caller's config as it was.
  SignupConfig c;
  json::Status status = json::read_record(reader, signup_config_fields(c));
  if (status) config = std::move(c);
  return status;
}

void write_json(json::Writer& writer, const SignupConfig& config) {
  json::write_fields(writer, signup_config_fields(config));
}

boost::asio::awaitable<CoreResult<SignupConfig>> signup_config(AccountSession& session) {
  auto request = api_request_build(session.api(), "GET", "v1/signup/config", std::nullopt);
  co_return co_await api_send_json<SignupConfig>(std::move(request));
}

boost::asio::awaitable<CoreResult<void>> signup_email(AccountSession& session,
                                                      std::string_view email,
                                                      std::optional<std::string_view> invite_code,
                                                      Locale locale) {
  std::optional<std::string_view> invite;
  if (invite_code) invite = trim_white_space(*invite_code);
  // An invitation typed as "  " trims to "" and becomes absent here, so field_if writes no key for
  // it.
  if (invite && invite->empty()) invite.reset();
  json::Writer w;
  w.begin_object();
  w.field("email", trim_white_space(email));
  w.field_if("invite_code", invite);
  w.field("locale", locale);
  w.end_object();
  co_return co_await api_send_empty(unsigned_post(session, "v1/signup/email", w.take()));
}

boost::asio::awaitable<CoreResult<void>> signup_verify(AccountSession& session,
                                                       SignupTokenSlot& pending,
                                                       std::string_view email,
                                                       std::string_view code) {
  json::Writer w;
  w.begin_object();
  w.field("email", trim_white_space(email));
  w.field("code", code_normalise(code));
  w.end_object();
  auto answer =
      co_await api_send_json<SignupToken>(unsigned_post(session, "v1/signup/verify", w.take()));
  if (!answer) co_return account_failure<void>(std::move(answer).error());
  // Reached after the answer was read in full, so a wrong code cannot cost the person a token
  // obtained earlier.
  pending.replace(std::move(answer->signup_token));
  co_return CoreResult<void>{};
}

boost::asio::awaitable<CoreResult<void>> signup_waitlist(AccountSession& session,
                                                         std::string_view email) {
  co_return co_await api_send_empty(
      unsigned_post(session, "v1/signup/waitlist", email_body(email)));
}

boost::asio::awaitable<CoreResult<AuthState>> signup_complete(
    AccountSession& session, SignupTokenSlot& pending, std::string_view username,
    std::string_view display_name, base::SecretString password, Locale locale) {
  // Copied before the wait for the lock: this call uses the token the slot held when it began,
  // even if the slot is changed meanwhile. The slot itself is used again after the request, so it
  // must outlive this coroutine.
  const std::optional<base::SecretString> token = pending.copy();
  if (!token) co_return account_failure<AuthState>(CoreError::wrong_state());

  auto guard = co_await session_lock(session);
  // Checked once the lock is held, since another sign-in may have finished during the wait.
  // Without this check the new account would take the place of the one signed in.
  if (guard->auth.is<AuthState::MustChangePassword>() || guard->auth.is<AuthState::SignedIn>()) {
    co_return account_failure<AuthState>(CoreError::wrong_state());
  }
  // A waiting code step is dropped as a new sign-in drops it.
  guard->pending_code.reset();

  const DeviceInfo device = device_info_build(session.device());
  auto request = unsigned_post(
      session, "v1/signup/complete",
      complete_body(token->view(), username, display_name, password.view(), locale, device));
  auto answer = co_await api_send_json<LoginResponse>(std::move(request));
  if (!answer) {
    if (token_refused(answer.error())) pending.clear();
    co_return account_failure<AuthState>(std::move(answer).error());
  }
  // The guard is passed on instead of released, so no other sign-in can slip in between the
  // server's answer and the new auth state.
  auto state = co_await session_apply_login(guard, password.clone(), std::move(answer).value());
  // If the login could not be applied, the token stays in the slot and the error is answered.
  if (state) pending.clear();
  co_return state;
}

}  // namespace zelto::core
