/*
 * Plays the server's account routes for tests: sign-up, passwords, one-time codes, sessions,
 * profile and username, all from state in memory. Each route locks the auth model's mutex and
 * first returns a failure a test has queued for its path; routes for a signed-in person then find
 * the account by its bearer token. Accounts, tokens and sessions belong to the auth model, while
 * mailed codes, sign-up tokens and the waitlist are kept here. Sign-up goes from a mailed code to
 * a sign-up token to a new account with a session, each step needing what the one before left.
 */
#include "tests/fake_server/account_model.hpp"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <nlohmann/json.hpp>

namespace zelto::fake {

namespace {

using nlohmann::json;

constexpr const char* totp_secret = "JBFHX9CSUMMI2IFV";

// Parses without throwing. A malformed body or one that is not an object becomes an empty object,
// so its fields read as missing and the route answers with its own refusal.
json body_of(const CapturedRequest& request) {
  auto value = json::parse(request.body, nullptr, false);
  if (value.is_discarded() || !value.is_object()) return json::object();
  return value;
}

// A missing key and a value that is not a string both read as empty text, so callers cannot tell
// them from a field sent empty.
std::string text_of(const json& body, const char* key) {
  const auto it = body.find(key);
  return it != body.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The number fills the last group as 12 hex digits: 26 gives acc00000-0000-4000-8000-00000000001a.
// That is 36 characters and the end mark, which fits the buffer.
std::string account_uuid(std::uint64_t n) {
  char text[40];
  std::snprintf(text, sizeof text, "acc00000-0000-4000-8000-%012llx",
                static_cast<unsigned long long>(n));
  return text;
}

// The server's username rule: 4 to 15 of a-z, 0-9, '.', '-', '_'.
std::optional<std::string> username_fault(const std::string& name) {
  // Length is judged before characters, so "A!" is "short" and not "chars". The word returned is
  // what the availability route sends as its reason.
  if (name.size() < 4) return "short";
  if (name.size() > 15) return "long";
  const bool allowed = std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_';
  });
  if (!allowed) return "chars";
  return std::nullopt;
}

}  // namespace

void AccountModel::set_signup_config(std::string config) {
  std::lock_guard lock(auth_.mutex_);
  signup_config_ = std::move(config);
}

// Lets a test read the code in place of a mailbox. Sign-up and password reset share the map, so
// this is the latest code of either kind, and empty if there is none.
std::string AccountModel::mailed_code(const std::string& email) const {
  std::lock_guard lock(auth_.mutex_);
  const auto it = mailed_.find(email);
  return it == mailed_.end() ? std::string() : it->second;
}

// The tokens stay known and are only listed as expired. One issued after this call is not on the
// list and works.
void AccountModel::expire_signup_tokens() {
  std::lock_guard lock(auth_.mutex_);
  for (const auto& [token, email] : signup_tokens_) expired_signup_tokens_.insert(token);
}

void AccountModel::set_mailed_code(std::optional<std::string> code) {
  std::lock_guard lock(auth_.mutex_);
  fixed_mail_code_ = std::move(code);
}

// Call with the mutex held. With the counter at 0, a base of 100000 gives "100001". The counter
// also numbers sign-up tokens and account ids, so codes need not follow each other directly. A
// fixed code leaves it unchanged.
std::string AccountModel::next_mail_code(std::uint64_t base) {
  if (fixed_mail_code_) return *fixed_mail_code_;
  return std::to_string(base + ++counter_);
}

void AccountModel::set_totp_code(std::string code) {
  std::lock_guard lock(auth_.mutex_);
  totp_code_ = std::move(code);
}

std::vector<std::string> AccountModel::recovery_codes() const {
  return {"rc-aaaa-1111", "rc-bbbb-2222", "rc-cccc-3333"};
}

std::vector<std::string> AccountModel::waitlist() const {
  std::lock_guard lock(auth_.mutex_);
  return waitlist_;
}

bool AccountModel::account_exists(const std::string& id) const {
  std::lock_guard lock(auth_.mutex_);
  return std::any_of(auth_.accounts_.begin(), auth_.accounts_.end(),
                     [&](const AuthAccount& account) { return account.id == id; });
}

// Call with the mutex held. When the result is null, the routes send `refusal` as their answer.
// The cast drops const because routes change the account in place, and later requests must see
// those changes.
AuthAccount* AccountModel::bearer(const CapturedRequest& request, FakeResponse& refusal) {
  return const_cast<AuthAccount*>(auth_.bearer_account(request, refusal));
}

// Takes no lock itself, so the calling route must hold the mutex. The comparison is exact.
bool AccountModel::username_taken(std::string_view username) const {
  return std::any_of(auth_.accounts_.begin(), auth_.accounts_.end(),
                     [&](const AuthAccount& account) { return account.username == username; });
}

FakeResponse AccountModel::signup_config(const CapturedRequest&) {
  std::lock_guard lock(auth_.mutex_);
  if (auto failure = auth_.take_failure("v1/signup/config")) return *failure;
  return FakeResponse::json(200, signup_config_);
}

FakeResponse AccountModel::signup_email(const CapturedRequest& request) {
  std::lock_guard lock(auth_.mutex_);
  if (auto failure = auth_.take_failure("v1/signup/email")) return *failure;
  const json body = body_of(request);
  // This parse throws on malformed text, so a test must set the configuration to a valid JSON
  // object. A configuration without a mode passes both checks below.
  const json config = json::parse(signup_config_);
  if (config.value("mode", "") == "closed") return FakeResponse::problem(403, "signup.closed");
  // Only the presence of an invite code matters here; its value is not looked at.
  if (config.value("mode", "") == "invite" && !body.contains("invite_code")) {
    return FakeResponse::problem(400, "signup.invite_required");
  }
  const std::string email = text_of(body, "email");
  if (email.empty()) return FakeResponse::problem(400, "request.invalid");
  // A second request for the same address replaces the first code, so only the newest one
  // verifies.
  mailed_[email] = next_mail_code(100000);
  return FakeResponse::empty(204);
}

FakeResponse AccountModel::signup_verify(const CapturedRequest& request) {
  std::lock_guard lock(auth_.mutex_);
  if (auto failure = auth_.take_failure("v1/signup/verify")) return *failure;
  const json body = body_of(request);
  const std::string email = text_of(body, "email");
  const auto mailed = mailed_.find(email);
  // An address that was never mailed and a wrong code get the same answer.
  if (mailed == mailed_.end() || mailed->second != text_of(body, "code")) {
    return FakeResponse::problem(400, "signup.code_invalid");
  }
  const std::string token = "signup-" + std::to_string(++counter_);
  signup_tokens_[token] = email;
  // The expiry is fixed text for the client to parse. What ends a token here is
  // expire_signup_tokens, not the clock.
  json answer = {{"signup_token", token}, {"expires_at", "2030-01-01T00:00:00Z"}};
  return FakeResponse::json(200, answer.dump());
}

FakeResponse AccountModel::signup_waitlist(const CapturedRequest& request) {
  std::lock_guard lock(auth_.mutex_);
  if (auto failure = auth_.take_failure("v1/signup/waitlist")) return *failure;
  waitlist_.push_back(text_of(body_of(request), "email"));
  return FakeResponse::empty(204);
}

FakeResponse AccountModel::signup_complete(const CapturedRequest& request) {
  std::lock_guard lock(auth_.mutex_);
  if (auto failure = auth_.take_failure("v1/signup/complete")) return *failure;
  const json body = body_of(request);
  const std::string token = text_of(body, "signup_token");
  const auto found = signup_tokens_.find(token);
  // An unknown token and an expired one are refused alike. The refusals that follow leave the
  // token in place, so the client can correct the username or accept the terms and try again with
  // it.
  if (found == signup_tokens_.end() || expired_signup_tokens_.contains(token)) {
    return FakeResponse::problem(400, "signup.token_invalid");
  }
  if (body.value("accept_terms", false) != true) {
    return FakeResponse::problem(400, "signup.terms_required");
  }
  const std::string username = text_of(body, "username");
  if (username_fault(username)) return FakeResponse::problem(400, "user.username_invalid");
  if (username_taken(username)) return FakeResponse::problem(409, "user.username_taken");
  AuthAccount account;
  account.id = account_uuid(++counter_);
  account.username = username;
  // The address comes from the token and not from the body, so the account gets the one whose code
  // was verified.
  account.email = found->second;
  account.password = text_of(body, "password");
  account.display_name = text_of(body, "display_name");
  account.locale = text_of(body, "locale");
  // A token makes one account. It is erased only after the address has been read through `found`,
  // which the erase makes invalid.
  signup_tokens_.erase(found);
  auth_.accounts_.push_back(account);
  return FakeResponse::json(200, auth_.issue_session(account));
}

FakeResponse AccountModel::password_forgot(const CapturedRequest& request) {
  std::lock_guard lock(auth_.mutex_);
  if (auto failure = auth_.take_failure("v1/auth/password/forgot")) return *failure;
  const std::string email = text_of(body_of(request), "email");
  for (const auto& account : auth_.accounts_) {
    // A code is made only when an account has the address. The base keeps the two kinds apart:
    // with the counter at 6 this gives 200007, where sign-up would give 100007.
    if (account.email == email) mailed_[email] = next_mail_code(200000);
  }
  // The same answer for an unknown address: the server does not tell who has an account.
  return FakeResponse::empty(204);
}

FakeResponse AccountModel::password_reset(const CapturedRequest& request) {
  std::lock_guard lock(auth_.mutex_);
  if (auto failure = auth_.take_failure("v1/auth/password/reset")) return *failure;
  const json body = body_of(request);
  const std::string email = text_of(body, "email");
  const auto mailed = mailed_.find(email);
  // A bad reset code is refused with the same problem code as a bad sign-up code.
  if (mailed == mailed_.end() || mailed->second != text_of(body, "code")) {
    return FakeResponse::problem(400, "signup.code_invalid");
  }
  for (auto& account : auth_.accounts_) {
    if (account.email == email) account.password = text_of(body, "new_password");
  }
  // The code is used up by a successful reset; a refused attempt leaves it valid.
  mailed_.erase(mailed);
  return FakeResponse::empty(204);
}

FakeResponse AccountModel::password_change(const CapturedRequest& request) {
  std::lock_guard lock(auth_.mutex_);
  if (auto failure = auth_.take_failure("v1/auth/password")) return *failure;
  FakeResponse refusal;
  AuthAccount* account = bearer(request, refusal);
  if (!account) return refusal;
  const json body = body_of(request);
  const std::string next = text_of(body, "new_password");
  // The order decides which problem is reported: a wrong current password comes before an
  // unchanged one, and that before a short one. The length is counted in bytes, so 11 are refused
  // and 12 pass.
  if (text_of(body, "current_password") != account->password) {
    return FakeResponse::problem(400, "password.current_wrong");
  }
  if (next == account->password) return FakeResponse::problem(400, "password.unchanged");
  if (next.size() < 12) return FakeResponse::problem(400, "password.too_short");
  account->password = next;
  account->must_change_password = false;
  return FakeResponse::empty(204);
}

FakeResponse AccountModel::delete_account(const CapturedRequest& request) {
  std::lock_guard lock(auth_.mutex_);
  if (auto failure = auth_.take_failure("v1/me/delete")) return *failure;
  FakeResponse refusal;
  AuthAccount* account = bearer(request, refusal);
  if (!account) return refusal;
  if (text_of(body_of(request), "password") != account->password) {
    return FakeResponse::problem(403, "auth.invalid_credentials");
  }
  // A copy, because the account is destroyed by the erase below while its id is still being
  // compared. The tokens are marked first, so every session of the account is refused from then
  // on.
  const std::string id = account->id;
  for (const auto& [token, owner] : auth_.tokens_) {
    if (owner == id) auth_.revoked_[token] = "auth.unauthenticated";
  }
  std::erase_if(auth_.accounts_, [&](const AuthAccount& a) { return a.id == id; });
  return FakeResponse::empty(204);
}

FakeResponse AccountModel::totp_setup(const CapturedRequest& request) {
  std::lock_guard lock(auth_.mutex_);
  if (auto failure = auth_.take_failure("v1/auth/totp/setup")) return *failure;
  FakeResponse refusal;
  AuthAccount* account = bearer(request, refusal);
  if (!account) return refusal;
  if (account->totp_code) return FakeResponse::problem(409, "totp.already_enabled");
  // Setting up only marks the account as pending; codes are not in force until totp_enable.
  // Calling it again before that changes nothing, as the ids form a set.
  totp_pending_.insert(account->id);
  json answer = {{"secret", totp_secret},
                 {"otpauth_url", "otpauth://totp/Zelto:" + account->username +
                                     "?secret=" + totp_secret + "&issuer=Zelto"}};
  return FakeResponse::json(200, answer.dump());
}

FakeResponse AccountModel::totp_enable(const CapturedRequest& request) {
  std::lock_guard lock(auth_.mutex_);
  if (auto failure = auth_.take_failure("v1/auth/totp/enable")) return *failure;
  FakeResponse refusal;
  AuthAccount* account = bearer(request, refusal);
  if (!account) return refusal;
  if (!totp_pending_.contains(account->id)) return FakeResponse::problem(400, "totp.not_started");
  if (text_of(body_of(request), "code") != totp_code_) {
    return FakeResponse::problem(400, "auth.invalid_code");
  }
  totp_pending_.erase(account->id);
  // The account keeps the code that was valid at this moment. A later set_totp_code does not
  // change it, so disabling still asks for the old code.
  account->totp_code = totp_code_;
  return FakeResponse::json(200, json{{"recovery_codes", recovery_codes()}}.dump());
}

FakeResponse AccountModel::totp_disable(const CapturedRequest& request) {
  std::lock_guard lock(auth_.mutex_);
  if (auto failure = auth_.take_failure("v1/auth/totp")) return *failure;
  FakeResponse refusal;
  AuthAccount* account = bearer(request, refusal);
  if (!account) return refusal;
  if (!account->totp_code) return FakeResponse::problem(400, "totp.not_enabled");
  const json body = body_of(request);
  // The code is checked before the password, so a request with both wrong is told about the code.
  if (text_of(body, "code") != *account->totp_code) {
    return FakeResponse::problem(400, "auth.invalid_code");
  }
  if (text_of(body, "password") != account->password) {
    return FakeResponse::problem(400, "password.current_wrong");
  }
  account->totp_code.reset();
  return FakeResponse::empty(204);
}

FakeResponse AccountModel::revoke_session(const CapturedRequest& request) {
  std::lock_guard lock(auth_.mutex_);
  // Read before the failure check, because a queued failure is looked up by the full path with the
  // session's id in it.
  const std::string id = request.segments.empty() ? std::string() : request.segments[0];
  if (auto failure = auth_.take_failure("v1/auth/sessions/" + id)) return *failure;
  FakeResponse refusal;
  AuthAccount* account = bearer(request, refusal);
  if (!account) return refusal;
  for (const auto& [token, session_id] : auth_.session_ids_) {
    // Another account's session is passed over and ends in the same 404 as an unknown id. Every
    // listed session must have its token in tokens_, since `at` throws otherwise.
    if (session_id != id || auth_.tokens_.at(token) != account->id) continue;
    // The session is only marked, with a reason of its own that differs from the one a deleted
    // account's tokens get.
    auth_.revoked_[token] = "auth.session_revoked";
    return FakeResponse::empty(204);
  }
  return FakeResponse::problem(404, "session.not_found");
}

FakeResponse AccountModel::patch_me(const CapturedRequest& request) {
  std::lock_guard lock(auth_.mutex_);
  if (auto failure = auth_.take_failure("v1/me")) return *failure;
  FakeResponse refusal;
  AuthAccount* account = bearer(request, refusal);
  if (!account) return refusal;
  const json body = body_of(request);
  // Only fields present in the body change. The name is the one field that can be refused and is
  // handled first, so a bad name leaves the others as they were.
  if (body.contains("display_name")) {
    const std::string name = text_of(body, "display_name");
    if (name.empty() || name.size() > 64) {
      return FakeResponse::problem(400, "user.display_name_invalid");
    }
    account->display_name = name;
  }
  if (body.contains("phone")) account->phone = text_of(body, "phone");
  if (body.contains("locale")) account->locale = text_of(body, "locale");
  if (body.contains("last_seen_visible")) {
    account->last_seen_visible = body.value("last_seen_visible", true);
  }
  if (body.contains("privacy")) {
    // The levels sent are laid over the stored ones, or over "everyone" for all five if none were
    // stored. A body with only "phone" changes that level and keeps the other four.
    json privacy = account->privacy_json ? json::parse(*account->privacy_json)
                                         : json{{"last_seen", "everyone"},
                                                {"photo", "everyone"},
                                                {"phone", "everyone"},
                                                {"find", "everyone"},
                                                {"messages", "everyone"}};
    for (const auto& [key, level] : body["privacy"].items()) privacy[key] = level;
    account->privacy_json = privacy.dump();
  }
  return FakeResponse::json(200, auth_.me_json(*account));
}

FakeResponse AccountModel::put_status(const CapturedRequest& request) {
  std::lock_guard lock(auth_.mutex_);
  if (auto failure = auth_.take_failure("v1/me/status")) return *failure;
  FakeResponse refusal;
  AuthAccount* account = bearer(request, refusal);
  if (!account) return refusal;
  // The body is kept whole as the status. A malformed one has become an empty object by then and
  // is stored as "{}", which is not the same as having no status.
  account->custom_status_json = body_of(request).dump();
  return FakeResponse::json(200, auth_.me_json(*account));
}

FakeResponse AccountModel::delete_status(const CapturedRequest& request) {
  std::lock_guard lock(auth_.mutex_);
  if (auto failure = auth_.take_failure("v1/me/status")) return *failure;
  FakeResponse refusal;
  AuthAccount* account = bearer(request, refusal);
  if (!account) return refusal;
  account->custom_status_json.reset();
  return FakeResponse::json(200, auth_.me_json(*account));
}

FakeResponse AccountModel::username_available(const CapturedRequest& request) {
  std::lock_guard lock(auth_.mutex_);
  if (auto failure = auth_.take_failure("v1/me/username/available")) return *failure;
  FakeResponse refusal;
  AuthAccount* account = bearer(request, refusal);
  if (!account) return refusal;
  // A missing name reads as empty and is answered as invalid with the reason "short", not as a
  // failed request.
  const std::string name(request.query_value("name").value_or(""));
  json answer = {{"username", name}, {"can_change", true}};
  if (auto fault = username_fault(name)) {
    answer["status"] = "invalid";
    // An invalid name is still a 200 answer. The rule is checked before the other accounts, so a
    // name that breaks it is never reported as taken, and the person's own current name counts as
    // available.
    answer["reason"] = *fault;
  } else if (name != account->username && username_taken(name)) {
    answer["status"] = "taken";
  } else {
    answer["status"] = "available";
  }
  return FakeResponse::json(200, answer.dump());
}

FakeResponse AccountModel::change_username(const CapturedRequest& request) {
  std::lock_guard lock(auth_.mutex_);
  if (auto failure = auth_.take_failure("v1/me/username")) return *failure;
  FakeResponse refusal;
  AuthAccount* account = bearer(request, refusal);
  if (!account) return refusal;
  const std::string name = text_of(body_of(request), "username");
  if (username_fault(name)) return FakeResponse::problem(400, "user.username_invalid");
  // Sending the current name again is accepted and changes nothing; without the first condition
  // the account would collide with itself.
  if (name != account->username && username_taken(name)) {
    return FakeResponse::problem(409, "user.username_taken");
  }
  account->username = name;
  return FakeResponse::json(200, auth_.me_json(*account));
}

}  // namespace zelto::fake
