// The key service's routes of setting up the account key, keeping its recovery blob and
// starting over.

#include <algorithm>

#include <nlohmann/json.hpp>

#include "tests/fake_server/key_service.hpp"

namespace zelto::fake {

namespace {

using Json = nlohmann::ordered_json;

FakeResponse bad_request() { return FakeResponse::problem(400, "e2e.bad_request"); }

// The body's string field `name`, or none.
std::optional<std::string> text_field(const Json& body, const char* name) {
  if (!body.is_object() || !body.contains(name) || !body[name].is_string()) return std::nullopt;
  return body[name].get<std::string>();
}

}  // namespace

void KeyService::set_password(const std::string& user_id, std::string password) {
  std::lock_guard lock(mutex_);
  state_.account(user_id).password = std::move(password);
}

FakeResponse KeyService::put_account_key(const Caller& caller, const CapturedRequest& request) {
  // With exceptions turned off, a body that isn't JSON parses to a discarded value. That value is
  // no object, so text_field returns none and the answer is 400 instead of a throw.
  const Json body = Json::parse(request.body, nullptr, false);
  const auto key = text_field(body, "public_key");
  if (!key || key->empty()) return bad_request();
  std::lock_guard lock(mutex_);
  KeyServiceAccount& account = state_.account(caller.first);
  // The id changes only with the key: putting the same key again keeps the id and still answers
  // 204, so a retried request is harmless.
  if (account.account_key != key) {
    account.account_key_id = state_.make_id();
    account.account_key = *key;
  }
  return FakeResponse::empty(204);
}

FakeResponse KeyService::put_recovery(const Caller& caller, const CapturedRequest& request) {
  const Json body = Json::parse(request.body, nullptr, false);
  const auto blob = text_field(body, "blob");
  // A blob that was found proves the body is an object, so looking up "version" after it is sound.
  // A version such as 1.5 or "1" is refused with 400.
  if (!blob || !body.contains("version") || !body["version"].is_number_integer()) {
    return bad_request();
  }
  const auto version = body["version"].get<std::int64_t>();
  std::lock_guard lock(mutex_);
  auto& kept = state_.account(caller.first).recovery;
  // The caller names the version it read, and an account without a blob counts as 0. The first put
  // sends 0 and is kept as 1; a second put sending 0 then gets 409 and changes nothing.
  const std::int64_t current = kept ? kept->second : 0;
  if (version != current) return FakeResponse::problem(409, "e2e.recovery_stale");
  kept = std::make_pair(*blob, current + 1);
  return FakeResponse::json(200, Json{{"blob", kept->first}, {"version", kept->second}}.dump());
}

FakeResponse KeyService::reset(const Caller& caller, const CapturedRequest& request) {
  const Json body = Json::parse(request.body, nullptr, false);
  const auto password = text_field(body, "password");
  if (!password) return bad_request();
  std::lock_guard lock(mutex_);
  KeyServiceAccount& account = state_.account(caller.first);
  // An account that never had a password set can't be reset: it gets the same refusal as a wrong
  // password.
  if (!account.password || *account.password != *password) {
    return FakeResponse::problem(400, "password.current_wrong");
  }
  // Inboxes are keyed "account/device", so they are erased while the device list still holds the
  // ids. The password outlives the reset, and the next recovery put starts again from version 0.
  for (const KeyServiceDevice& device : account.devices) {
    state_.inboxes.erase(caller.first + "/" + device.device_id);
  }
  account.devices.clear();
  account.account_key.reset();
  account.account_key_id.reset();
  account.recovery.reset();
  account.links.clear();
  return FakeResponse::empty(204);
}

void install_key_service_setup_routes(FakeServer& server, KeyService& service) {
  using Caller = KeyService::Caller;
  const auto route = [&](const std::string& method, const std::string& path, auto work) {
    // The handlers hold the service by reference, so it must live as long as the server can call
    // them.
    key_service_route(server, service, method, path, std::move(work));
  };
  route("PUT", "v1/e2e/account-key",
        [&service](const Caller& caller, const CapturedRequest& request) {
          return service.put_account_key(caller, request);
        });
  route("PUT", "v1/e2e/recovery", [&service](const Caller& caller, const CapturedRequest& request) {
    return service.put_recovery(caller, request);
  });
  route("POST", "v1/e2e/reset", [&service](const Caller& caller, const CapturedRequest& request) {
    return service.reset(caller, request);
  });
}

}  // namespace zelto::fake
