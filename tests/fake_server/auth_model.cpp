/*
 * Plays the sign-in side of the server from in-memory accounts. A login with the right password
 * either gets a session at once or, for an account with a code set, a short-lived step token that
 * the second call trades for the session. Issuing a session records its token, device and session
 * id together, and later requests are resolved from the bearer token against those records, the
 * revocations and the sign-outs. One mutex guards all of it: handlers and public setters lock it
 * once, while the helpers that look up the bearer, build answers or take a queued failure rely on
 * the caller's lock.
 */
#include "tests/fake_server/auth_model.hpp"

#include <cstdio>
#include <nlohmann/json.hpp>

namespace zelto::fake {

namespace {

using nlohmann::json;

// The prefix shows which kind of id it is and n tells them apart: (0xdead, 3) gives
// 0000dead-0000-4000-8000-000000000003. The buffer fits this as long as the prefix needs at most 8
// hex digits and n at most 12.
std::string fake_uuid(std::uint64_t prefix, std::uint64_t n) {
  char text[40];
  std::snprintf(text, sizeof text, "%08llx-0000-4000-8000-%012llx",
                static_cast<unsigned long long>(prefix), static_cast<unsigned long long>(n));
  return text;
}

std::optional<json> parse_body(const CapturedRequest& request) {
  auto value = json::parse(request.body, nullptr, false);
  // With exceptions turned off, bad JSON comes back as a discarded value. Arrays and plain values
  // are refused too, because the callers look up keys.
  if (value.is_discarded() || !value.is_object()) return std::nullopt;
  return value;
}

// A missing key and a value that is not a string both read as empty text, so callers need no
// separate check for either.
std::string text_of(const json& body, const char* key) {
  const auto it = body.find(key);
  return it != body.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

void AuthModel::add_account(AuthAccount account) {
  std::lock_guard lock(mutex_);
  accounts_.push_back(std::move(account));
}

void AuthModel::set_session_device(std::string device_id) {
  std::lock_guard lock(mutex_);
  device_id_ = std::move(device_id);
}

// The code becomes the problem code of the 401 that later requests with this token get, in place
// of the general auth.unauthenticated.
void AuthModel::revoke_token(const std::string& token, std::string_view code) {
  std::lock_guard lock(mutex_);
  revoked_[token] = std::string(code);
}

void AuthModel::expire_mfa_tokens() {
  std::lock_guard lock(mutex_);
  // The entries stay with an empty account id, which login_totp refuses as an invalid token. Step
  // tokens handed out afterwards work as usual.
  for (auto& [token, account] : mfa_tokens_) account.clear();
}

// Failures queue up per path and each request to it uses up one, oldest first. The path must be
// spelled as the handler spells it, such as v1/auth/login, without a leading slash.
void AuthModel::fail_next(std::string path, FakeResponse response) {
  std::lock_guard lock(mutex_);
  failures_[std::move(path)].push_back(std::move(response));
}

std::vector<std::string> AuthModel::issued_tokens() const {
  std::lock_guard lock(mutex_);
  return issued_;
}

std::set<std::string> AuthModel::logged_out_tokens() const {
  std::lock_guard lock(mutex_);
  return logged_out_;
}

// The caller holds the lock. Handlers ask here before reading the body or the token, so a queued
// failure is answered even to a malformed request and leaves accounts and sessions untouched.
std::optional<FakeResponse> AuthModel::take_failure(const std::string& path) {
  auto it = failures_.find(path);
  if (it == failures_.end() || it->second.empty()) return std::nullopt;
  FakeResponse response = std::move(it->second.front());
  it->second.erase(it->second.begin());
  return response;
}

std::string AuthModel::me_json(const AuthAccount& account) const {
  json me = {{"id", account.id},
             {"username", account.username},
             {"display_name", account.display_name},
             {"email", account.email},
             {"role", "member"},
             {"locale", account.locale},
             {"must_change_password", account.must_change_password},
             {"totp_enabled", account.totp_code.has_value()},
             {"last_seen_visible", account.last_seen_visible},
             {"username_locked", false}};
  // Unset optional fields are left out of the answer, not sent as null. The stored JSON texts are
  // parsed so that they nest as objects instead of quoted strings; they must be valid, since this
  // parse throws on bad input.
  if (account.phone) me["phone"] = *account.phone;
  if (account.privacy_json) me["privacy"] = json::parse(*account.privacy_json);
  if (account.custom_status_json) me["custom_status"] = json::parse(*account.custom_status_json);
  if (account.photo_json) me["photo"] = json::parse(*account.photo_json);
  return me.dump();
}

// Takes the lock itself, so it is not for use inside a handler that already holds it. It looks
// only at the recorded session ids; revocation and sign-out are checked elsewhere.
std::optional<std::string> AuthModel::session_id(const CapturedRequest& request) const {
  const auto header = request.header("authorization");
  constexpr std::string_view prefix = "Bearer ";
  if (!header || header->substr(0, prefix.size()) != prefix) return std::nullopt;
  std::lock_guard lock(mutex_);
  const auto session = session_ids_.find(std::string(header->substr(prefix.size())));
  if (session == session_ids_.end()) return std::nullopt;
  return session->second;
}

std::optional<std::pair<std::string, std::string>> AuthModel::token_owner(
    std::string_view token) const {
  std::lock_guard lock(mutex_);
  const std::string key(token);
  const auto owner = tokens_.find(key);
  if (owner == tokens_.end() || revoked_.count(key) || logged_out_.count(key)) return std::nullopt;
  // The device is looked up without a check because issue_session records it along with the
  // token's owner.
  return std::pair(owner->second, session_devices_.at(key));
}

void AuthModel::set_photo(const std::string& account_id, std::optional<std::string> photo_json) {
  std::lock_guard lock(mutex_);
  for (auto& account : accounts_) {
    // No value removes the photo, and me_json then leaves the field out; an unknown account id
    // changes nothing.
    if (account.id == account_id) account.photo_json = photo_json;
  }
}

// The caller holds the lock. One counter numbers the token, the session id and, unless a device
// was set, the device: at 3 they are tok-3 and two ids ending in 3. A set device is reused for
// each new session, as when one machine signs in again.
std::string AuthModel::issue_session(const AuthAccount& account) {
  const std::string token = "tok-" + std::to_string(++counter_);
  const std::string device = device_id_ ? *device_id_ : fake_uuid(0xdead, counter_);
  tokens_[token] = account.id;
  session_devices_[token] = device;
  session_ids_[token] = fake_uuid(0x5e55, counter_);
  issued_.push_back(token);
  json session = {
      {"id", session_ids_[token]},
      {"device",
       {{"id", device}, {"name", "Desktop"}, {"platform", "linux"}, {"app_version", "1.0"}}},
      {"auth_method", "password"},
      {"created_at", "2024-01-01T00:00:00Z"},
      {"last_used_at", "2024-01-01T00:00:00Z"},
      {"current", true}};
  json answer = {{"status", "ok"},
                 {"token", token},
                 {"user", json::parse(me_json(account))},
                 {"session", session}};
  return answer.dump();
}

FakeResponse AuthModel::login(const CapturedRequest& request) {
  std::lock_guard lock(mutex_);
  if (auto failure = take_failure("v1/auth/login")) return *failure;
  const auto body = parse_body(request);
  if (!body) return FakeResponse::problem(400, "request.invalid");
  // The presence of the key decides, not its value: a body with both names is matched by e-mail
  // alone.
  const bool by_email = body->contains("email");
  const std::string login = text_of(*body, by_email ? "email" : "username");
  const std::string password = text_of(*body, "password");
  for (const auto& account : accounts_) {
    if ((by_email ? account.email : account.username) != login) continue;
    // Leaving the loop leads to the same 401 as an unknown login, so the answer does not tell
    // which part was wrong.
    if (account.password != password) break;
    if (account.totp_code) {
      // Step tokens draw on the same counter as sessions, so a two-step sign-in may give mfa-4 and
      // then tok-5.
      const std::string mfa = "mfa-" + std::to_string(++counter_);
      mfa_tokens_[mfa] = account.id;
      json answer = {{"status", "mfa_required"}, {"mfa_token", mfa}};
      return FakeResponse::json(200, answer.dump());
    }
    return FakeResponse::json(200, issue_session(account));
  }
  return FakeResponse::problem(401, "auth.invalid_credentials");
}

FakeResponse AuthModel::login_totp(const CapturedRequest& request) {
  std::lock_guard lock(mutex_);
  if (auto failure = take_failure("v1/auth/login/totp")) return *failure;
  const auto body = parse_body(request);
  if (!body) return FakeResponse::problem(400, "request.invalid");
  const auto step = mfa_tokens_.find(text_of(*body, "mfa_token"));
  if (step == mfa_tokens_.end() || step->second.empty()) {
    return FakeResponse::problem(401, "auth.mfa_token_invalid");
  }
  for (const auto& account : accounts_) {
    if (account.id != step->second) continue;
    if (!account.totp_code || *account.totp_code != text_of(*body, "code")) {
      // A wrong code keeps the step token, so the client can try again with the same one.
      return FakeResponse::problem(401, "auth.invalid_code");
    }
    // Erased only on success, which makes the step token good for one session.
    mfa_tokens_.erase(step);
    return FakeResponse::json(200, issue_session(account));
  }
  return FakeResponse::problem(401, "auth.mfa_token_invalid");
}

// No value means the password is right; otherwise the result is the answer to send. It takes the
// lock itself, so call it before locking.
std::optional<FakeResponse> AuthModel::refuse_password(const CapturedRequest& request,
                                                       std::string_view password) const {
  std::lock_guard lock(mutex_);
  FakeResponse refusal;
  const AuthAccount* account = bearer_account(request, refusal);
  if (!account) return refusal;
  if (account->password != password) return FakeResponse::problem(400, "password.current_wrong");
  return std::nullopt;
}

// The caller holds the lock and uses the returned pointer only while holding it, as it points into
// the account list. On null, the refusal has been filled in with the 401 to send.
const AuthAccount* AuthModel::bearer_account(const CapturedRequest& request,
                                             FakeResponse& refusal) const {
  const auto header = request.header("authorization");
  constexpr std::string_view prefix = "Bearer ";
  if (!header || header->substr(0, prefix.size()) != prefix) {
    refusal = FakeResponse::problem(401, "auth.unauthenticated");
    return nullptr;
  }
  const std::string token(header->substr(prefix.size()));
  // Revocation is checked first so that its own code reaches the client before the general refusal
  // below can apply.
  if (auto revoked = revoked_.find(token); revoked != revoked_.end()) {
    refusal = FakeResponse::problem(401, revoked->second);
    return nullptr;
  }
  const auto owner = tokens_.find(token);
  if (owner == tokens_.end() || logged_out_.count(token)) {
    refusal = FakeResponse::problem(401, "auth.unauthenticated");
    return nullptr;
  }
  for (const auto& account : accounts_) {
    if (account.id == owner->second) return &account;
  }
  refusal = FakeResponse::problem(401, "auth.unauthenticated");
  return nullptr;
}

FakeResponse AuthModel::me(const CapturedRequest& request) {
  std::lock_guard lock(mutex_);
  if (auto failure = take_failure("v1/me")) return *failure;
  FakeResponse refusal;
  const AuthAccount* account = bearer_account(request, refusal);
  if (!account) return refusal;
  return FakeResponse::json(200, me_json(*account));
}

FakeResponse AuthModel::logout(const CapturedRequest& request) {
  std::lock_guard lock(mutex_);
  if (auto failure = take_failure("v1/auth/logout")) return *failure;
  FakeResponse refusal;
  if (!bearer_account(request, refusal)) return refusal;
  // The header can be read without a check because bearer_account has just accepted it; 7 is the
  // length of "Bearer " with its space.
  logged_out_.insert(std::string(request.header("authorization")->substr(7)));
  return FakeResponse::empty(204);
}

FakeResponse AuthModel::sessions(const CapturedRequest& request) {
  std::lock_guard lock(mutex_);
  if (auto failure = take_failure("v1/auth/sessions")) return *failure;
  FakeResponse refusal;
  const AuthAccount* account = bearer_account(request, refusal);
  if (!account) return refusal;
  json items = json::array();
  for (const auto& [token, owner] : tokens_) {
    // Only the caller's live sessions are listed, so a token that was signed out or revoked drops
    // out of the next answer.
    if (owner != account->id || logged_out_.count(token) || revoked_.count(token)) continue;
    items.push_back({{"id", session_ids_.at(token)},
                     {"device",
                      {{"id", session_devices_.at(token)},
                       {"name", "Desktop"},
                       {"platform", "linux"},
                       {"app_version", "1.0"}}},
                     {"auth_method", "password"},
                     {"created_at", "2024-01-01T00:00:00Z"},
                     {"last_used_at", "2024-01-01T00:00:00Z"},
                     {"current", request.header("authorization")->substr(7) == token}});
  }
  return FakeResponse::json(200, json{{"items", items}}.dump());
}

// The handlers hold the model by reference, so it must outlive the server's use of them.
void install_auth_model(FakeServer& server, AuthModel& model) {
  server.route("POST", "v1/auth/login",
               [&model](const CapturedRequest& r) { return model.login(r); });
  server.route("POST", "v1/auth/login/totp",
               [&model](const CapturedRequest& r) { return model.login_totp(r); });
  server.route("GET", "v1/me", [&model](const CapturedRequest& r) { return model.me(r); });
  server.route("POST", "v1/auth/logout",
               [&model](const CapturedRequest& r) { return model.logout(r); });
  server.route("GET", "v1/auth/sessions",
               [&model](const CapturedRequest& r) { return model.sessions(r); });
}

}  // namespace zelto::fake
