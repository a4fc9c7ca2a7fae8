/*
 * Carries a sign-in from typed text to an open session. auth_sign_in sends the normalised login
 * and the password; the answer either opens the session or asks for a code, in which case the mfa
 * token and password wait in pending_code until auth_sign_in_code sends the code or
 * auth_cancel_code drops them. Both sending paths end in session_apply_login, which settles the
 * store key and writes the keychain item before it sets the signed-in state. The session lock is
 * held across the requests, so these steps cannot interleave with other operations that take it.
 */
#include "core/session/sign_in.hpp"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <utility>

#include "core/api/api_send.hpp"
#include "core/base/error_codes.hpp"
#include "core/base/log.hpp"
#include "core/json/json_writer.hpp"

namespace zelto::core {

namespace {

bool is_white_space(UChar32 c) { return u_hasBinaryProperty(c, UCHAR_WHITE_SPACE) != 0; }

std::string to_utf8(const icu::UnicodeString& text) {
  std::string out;
  text.toUTF8String(out);
  return out;
}

// The request bodies carry secrets, so they are built in a wiped buffer's place: the writer's
// text is moved into the request and the request wipes what it never sent.
std::string login_body(std::string_view login, std::string_view password,
                       const DeviceInfo& device) {
  json::Writer w;
  w.begin_object();
  // An '@' anywhere makes the login an email; a name such as ann goes as username.
  w.field(login.find('@') != std::string_view::npos ? "email" : "username", login);
  w.field("password", password);
  device_info_write(w, device);
  w.end_object();
  return w.take();
}

std::string code_body(std::string_view mfa_token, std::string_view code) {
  json::Writer w;
  w.begin_object();
  w.field("mfa_token", mfa_token);
  w.field("code", code);
  w.end_object();
  return w.take();
}

base::SecretBytes fresh_key(base::RandomSource& random) {
  base::SecretBytes key(local_store_key_bytes);
  random.fill(std::span<std::uint8_t>(key.data(), key.size()));
  return key;
}

void wipe_string(std::string& text) {
  std::fill(text.begin(), text.end(), '\0');
  text.clear();
}

}  // namespace

// Trims white space at both ends and lower-cases the rest: "  Bob " gets start 2 and end 5 and
// gives "bob". Indices count UTF-16 units, so moveIndex32 is used to step over whole code points
// without splitting a surrogate pair. Text that is all white space gives an empty string.
std::string login_normalise(std::string_view login) {
  auto text = icu::UnicodeString::fromUTF8(
      icu::StringPiece(login.data(), static_cast<int32_t>(login.size())));
  int32_t start = 0;
  int32_t end = text.length();
  while (start < end && is_white_space(text.char32At(start))) start = text.moveIndex32(start, 1);
  while (end > start) {
    const int32_t before = text.moveIndex32(end, -1);
    if (!is_white_space(text.char32At(before))) break;
    end = before;
  }
  icu::UnicodeString trimmed(text, start, end - start);
  // The root locale gives the default mapping, final sigma included.
  trimmed.toLower(icu::Locale::getRoot());
  return to_utf8(trimmed);
}

// White space goes everywhere, not just at the ends, so "123 456 " becomes "123456". Other
// characters stay, and nothing here checks that they are digits.
std::string code_normalise(std::string_view code) {
  auto text = icu::UnicodeString::fromUTF8(
      icu::StringPiece(code.data(), static_cast<int32_t>(code.size())));
  icu::UnicodeString kept;
  for (int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1)) {
    const UChar32 c = text.char32At(i);
    if (!is_white_space(c)) kept.append(c);
  }
  return to_utf8(kept);
}

// The caller holds the lock and already has the server's answer. For a full login, failures up to
// and including the item's write return with the session state untouched; only after that are the
// key and token put in place.
boost::asio::awaitable<CoreResult<AuthState>> session_apply_login(SessionGuard& guard,
                                                                  base::SecretString password,
                                                                  LoginResponse response) {
  AccountSession& session = guard.session();
  SessionState& state = guard.state();

  if (response.status == LoginStatus::mfa_required) {
    if (!response.mfa_token) co_return fail(CoreError::protocol("mfa_token missing"));
    // The password waits with the step, since the answer to the code may demand a password change
    // and then needs it for kept_password. The start time is what auth_sign_in_code measures the
    // lifetime from.
    state.pending_code = PendingCode{std::move(*response.mfa_token), std::move(password),
                                     session.clock().steady_now()};
    state.auth = AuthState::needs_code();
    co_return state.auth;
  }

  if (!response.token || !response.user) {
    co_return fail(CoreError::protocol("token or user missing"));
  }
  Me me = std::move(*response.user);
  const Uuid user = me.id;

  // Without the item the other kept accounts are unknown; writing a new item would lose their
  // keys, so the sign-in stops before anything is deleted or written, and the new server
  // session is closed as when the write fails.
  auto item = session.keychain().read();
  if (!item) {
    auto outcome = co_await api_logout(session.api(), response.token->view());
    (void)outcome;
    co_return fail(std::move(item).error());
  }
  std::vector<KeptAccount> kept;
  if (*item) kept = std::move((*item)->kept);
  item->reset();

  std::optional<base::SecretBytes> candidate;
  const auto found = std::find_if(kept.begin(), kept.end(),
                                  [&](const KeptAccount& entry) { return entry.user == user; });
  if (found != kept.end()) {
    candidate = std::move(found->key);
    kept.erase(found);
  }

  std::optional<Uuid> device_id;
  if (response.session) device_id = response.session->device.id;

  base::SecretBytes key;
  bool reused = false;
  // A kept key is reused only when the device file maps the user to the very device the server
  // names. With device A remembered, an answer for A reuses the key; an answer for B, no device in
  // the answer or no remembered entry leads to a fresh key and, given a store, the deletion of the
  // old files.
  if (candidate && device_id) {
    const DeviceFile file = device_file_read(session.device().file);
    const auto entry = file.by_user.find(user);
    reused = entry != file.by_user.end() && entry->second == *device_id;
  }
  if (reused) {
    key = std::move(*candidate);
  } else {
    // The kept history belongs to another device of this user, so it would never open again.
    if (candidate && session.store()) session.store()->delete_account_data(user);
    key = fresh_key(session.random());
  }
  candidate.reset();

  // Cloned because the originals move into the state after the write. Writing first means a
  // failure leaves no signed-in session that the next start could not restore.
  SessionItem next{response.token->clone(), key.clone(), user, std::move(kept)};
  auto written = session.keychain().write(next);
  next = SessionItem{};
  if (!written) {
    // The new server session would otherwise stay open with nobody holding its token.
    log::warn("session", "could not store the session; signing the new session out",
              {{"code", std::string(err_code(written.error()))}});
    auto outcome = co_await api_logout(session.api(), response.token->view());
    (void)outcome;
    co_return fail(std::move(written).error());
  }

  if (device_id) device_remember_user(session.device().file, user, *device_id);

  if (me.must_change_password) {
    state.kept_password = std::move(password);
  } else {
    state.kept_password.reset();
  }
  state.account = OpenAccount{user, std::move(key)};
  state.unconfirmed = false;
  session.last_contact.store(session.now_secs());
  state.token = std::move(*response.token);
  if (me.must_change_password) {
    state.auth = AuthState::must_change_password(std::move(me), false);
  } else {
    state.auth = AuthState::signed_in(std::move(me));
  }
  co_return state.auth;
}

boost::asio::awaitable<CoreResult<AuthState>> auth_sign_in(AccountSession& session,
                                                           std::string_view login,
                                                           base::SecretString password) {
  auto guard = co_await session_lock(session);
  // NeedsCode passes this check: starting over during the code step is allowed and discards that
  // step.
  if (guard->auth.is<AuthState::MustChangePassword>() || guard->auth.is<AuthState::SignedIn>()) {
    co_return fail(CoreError::wrong_state());
  }
  guard->pending_code.reset();

  const std::string normalised = login_normalise(login);
  const DeviceInfo device = device_info_build(session.device());
  std::string body = login_body(normalised, password.view(), device);
  auto request = api_request_build(session.api(), "POST", "v1/auth/login", std::nullopt);
  request.json_body(std::move(body));
  auto answer = co_await api_send_json<LoginResponse>(std::move(request));
  if (!answer) co_return fail(std::move(answer).error());

  LoginResponse response = std::move(answer).value();
  base::SecretString password_copy = password.clone();
  co_return co_await session_apply_login(guard, std::move(password_copy), std::move(response));
}

boost::asio::awaitable<CoreResult<AuthState>> auth_sign_in_code(AccountSession& session,
                                                                std::string_view code) {
  auto guard = co_await session_lock(session);
  if (!guard->pending_code) co_return fail(CoreError::wrong_state());
  PendingCode step = std::move(*guard->pending_code);
  guard->pending_code.reset();

  const auto now = session.clock().steady_now();
  // A clock reading before the start counts as no wait. A wait exactly equal to the lifetime is
  // still accepted.
  const auto waited = now > step.started ? now - step.started : Clock::duration::zero();
  if (waited > code_step_lifetime) {
    guard->auth = AuthState::signed_out(SignOutReason::code_expired);
    // No request is sent; the error carries the same code that the branch below looks for in the
    // server's answer, so both kinds of expiry look alike to the caller.
    co_return fail(CoreError::api(std::string(codes::auth_mfa_token_invalid), std::nullopt, 401));
  }

  std::string normalised = code_normalise(code);
  std::string body = code_body(step.mfa_token.view(), normalised);
  wipe_string(normalised);
  auto request = api_request_build(session.api(), "POST", "v1/auth/login/totp", std::nullopt);
  request.json_body(std::move(body));
  auto answer = co_await api_send_json<LoginResponse>(std::move(request));
  if (!answer) {
    const auto* api = answer.error().get_if<CoreError::Api>();
    // This code means the step itself is dead. Other failures, such as a lost connection, put it
    // back so the person can try again.
    if (api && api->code == codes::auth_mfa_token_invalid) {
      guard->auth = AuthState::signed_out(SignOutReason::code_expired);
    } else {
      // The same step, so its time keeps running.
      guard->pending_code = std::move(step);
    }
    co_return fail(std::move(answer).error());
  }

  // The step is wiped when it goes out of scope, whatever the outcome.
  LoginResponse response = std::move(answer).value();
  base::SecretString password_copy = step.password.clone();
  co_return co_await session_apply_login(guard, std::move(password_copy), std::move(response));
}

boost::asio::awaitable<AuthState> auth_cancel_code(AccountSession& session) {
  auto guard = co_await session_lock(session);
  // In another state nothing changes, so a cancel that arrives after the sign-in finished does not
  // sign the person out.
  if (guard->auth.is<AuthState::NeedsCode>()) {
    guard->pending_code.reset();
    guard->auth = AuthState::signed_out();
  }
  AuthState copy = guard->auth;
  co_return copy;
}

}  // namespace zelto::core
