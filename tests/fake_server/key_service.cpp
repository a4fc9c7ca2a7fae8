/*
 * Keeps the key service's state in memory and passes each routed request through `answer`, which
 * applies scripted faults, finds the caller from the bearer token and then runs the route's work.
 * Tests set up and read the same state through the setters, deliveries and lookups here. One
 * non-recursive mutex guards it all, so the `_locked` functions and the fault helpers expect it to
 * be held already.
 */
#include "tests/fake_server/key_service.hpp"

#include <algorithm>
#include <cstdio>

#include <nlohmann/json.hpp>

namespace zelto::fake {

namespace {

using Json = nlohmann::ordered_json;

std::string inbox_key(const std::string& user_id, const std::string& device_id) {
  return user_id + "/" + device_id;
}

// Every leading slash goes, so a script for "/v1/e2e/config" and a request for "v1/e2e/config"
// both give "GET v1/e2e/config" and meet in `scripts_`.
std::string script_key(std::string_view method, std::string_view path) {
  while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  return std::string(method) + " " + std::string(path);
}

Json optional_text(const std::optional<std::string>& value) {
  return value ? Json(*value) : Json(nullptr);
}

}  // namespace

// The first mention of a user creates the account, so callers never get a missing one. The
// reference points into the map, so it is to be used only while the mutex is held.
KeyServiceAccount& KeyServiceState::account(const std::string& user_id) {
  KeyServiceAccount& account = accounts[user_id];
  account.user_id = user_id;
  return account;
}

std::string KeyServiceState::make_id() {
  // The fixed part is 24 characters and the counter 12, which with the terminator fills the 37.
  // With `next_id` at 1 the text ends in 000000000001; the counter is printed in decimal, whose
  // digits are also valid hex.
  char text[37];
  std::snprintf(text, sizeof text, "e2e00000-0000-4000-8000-%012llu",
                static_cast<unsigned long long>(next_id++));
  return text;
}

void KeyService::add_session(std::string token, std::string user_id, std::string device_id) {
  std::lock_guard lock(mutex_);
  // This must come before `user_id` is moved from below. It gives the user an account even when no
  // device or key is ever set.
  state_.account(user_id);
  sessions_[std::move(token)] = {std::move(user_id), std::move(device_id)};
}

void KeyService::set_session_lookup(SessionLookup lookup) {
  std::lock_guard lock(mutex_);
  session_lookup_ = std::move(lookup);
}

void KeyService::set_delivery_watch(DeliveryWatch watch) {
  std::lock_guard lock(mutex_);
  delivery_watch_ = std::move(watch);
}

void KeyService::set_message_watch(MessageWatch watch) {
  std::lock_guard lock(mutex_);
  message_watch_ = std::move(watch);
}

void KeyService::set_device_watch(DeviceWatch watch) {
  std::lock_guard lock(mutex_);
  device_watch_ = std::move(watch);
}

void KeyService::set_config(KeyServiceConfig config) {
  std::lock_guard lock(mutex_);
  state_.config = std::move(config);
}

void KeyService::set_account_key(const std::string& user_id, const std::string& public_key_base64) {
  std::lock_guard lock(mutex_);
  KeyServiceAccount& account = state_.account(user_id);
  // Each call draws a new key id, even when the same key text is set again.
  account.account_key_id = state_.make_id();
  account.account_key = public_key_base64;
}

void KeyService::set_recovery(const std::string& user_id, std::string blob_base64,
                              std::int64_t version) {
  std::lock_guard lock(mutex_);
  state_.account(user_id).recovery = std::make_pair(std::move(blob_base64), version);
}

std::string KeyService::add_link(const std::string& user_id, KeyServiceLink link) {
  std::lock_guard lock(mutex_);
  if (link.id.empty()) link.id = state_.make_id();
  const std::string id = link.id;
  state_.account(user_id).links.push_back(std::move(link));
  return id;
}

void KeyService::revoke_device(const std::string& user_id, const std::string& device_id) {
  std::lock_guard lock(mutex_);
  // The loop does not stop at the first match, so every entry with this device id is revoked. An
  // unknown id changes no device.
  for (KeyServiceDevice& device : state_.account(user_id).devices) {
    if (device.device_id != device_id) continue;
    device.revoked = true;
    device.key_packages.clear();
  }
}

void KeyService::set_key_package_cap(std::size_t cap) {
  std::lock_guard lock(mutex_);
  state_.key_package_cap = cap;
}

void KeyService::deliver_locked(const std::string& user_id, const std::string& device_id,
                                KeyServiceInboxEntry entry) {
  // The order is stamped before the watch runs and before the entry is moved into the inbox, so
  // both see the same number. It counts over all devices: deliveries to two devices may get 7 and
  // 8.
  entry.order = state_.next_order++;
  if (delivery_watch_) delivery_watch_(user_id, device_id, entry);
  state_.inboxes[inbox_key(user_id, device_id)].push_back(std::move(entry));
}

std::string KeyService::deliver_welcome(const std::string& user_id, const std::string& device_id,
                                        const std::string& conversation_id, std::int64_t epoch,
                                        const std::string& data_base64) {
  std::lock_guard lock(mutex_);
  KeyServiceInboxEntry entry;
  entry.welcome = true;
  entry.id = state_.make_id();
  // The record's seq is read from `next_order` before `deliver_locked` advances it. As the mutex
  // is held throughout, the two agree: at 7, the JSON says 7, the entry's order becomes 7 and the
  // counter moves to 8.
  const Json record = {{"id", entry.id},
                       {"conversation_id", conversation_id},
                       {"epoch", epoch},
                       {"seq", static_cast<std::int64_t>(state_.next_order)},
                       {"data", data_base64}};
  entry.json = record.dump();
  const std::string id = entry.id;
  deliver_locked(user_id, device_id, std::move(entry));
  return id;
}

void KeyService::deliver_item(const std::string& user_id, const std::string& device_id,
                              const KeyServiceItem& item) {
  std::lock_guard lock(mutex_);
  deliver_item_locked(user_id, device_id, item);
}

void KeyService::deliver_item_locked(const std::string& user_id, const std::string& device_id,
                                     const KeyServiceItem& item) {
  KeyServiceInboxEntry entry;
  entry.conversation_id = item.conversation_id;
  entry.seq = item.seq;
  const Json record = {
      {"kind", item.kind},
      {"conversation_id", item.conversation_id},
      {"seq", item.seq},
      {"epoch", item.epoch},
      {"sender_id", item.sender_id},
      {"sender_device_id", optional_text(item.sender_device_id)},
      {"data", item.data},
      {"created_at", item.created_at},
      {"client_msg_id", optional_text(item.client_msg_id)},
      {"message_seq", item.message_seq ? Json(*item.message_seq) : Json(nullptr)},
      {"message_id", optional_text(item.message_id)},
  };
  entry.json = record.dump();
  deliver_locked(user_id, device_id, std::move(entry));
}

void KeyService::fail_next(std::string method, std::string path, KeyServiceScript script) {
  std::lock_guard lock(mutex_);
  // Scripts for one method and path queue up; `take_script` removes one per matching request, a
  // `none` script included.
  scripts_[script_key(method, path)].push_back(std::move(script));
}

void KeyService::set_offline(bool offline) {
  std::lock_guard lock(mutex_);
  offline_ = offline;
}

std::vector<KeyServiceInboxEntry> KeyService::inbox(const std::string& user_id,
                                                    const std::string& device_id) const {
  std::lock_guard lock(mutex_);
  const auto found = state_.inboxes.find(inbox_key(user_id, device_id));
  if (found == state_.inboxes.end()) return {};
  // A copy is returned, so the caller can read it after the lock is gone.
  return {found->second.begin(), found->second.end()};
}

std::optional<KeyServiceDevice> KeyService::device(const std::string& user_id,
                                                   const std::string& device_id) const {
  std::lock_guard lock(mutex_);
  const auto account = state_.accounts.find(user_id);
  if (account == state_.accounts.end()) return std::nullopt;
  for (const KeyServiceDevice& device : account->second.devices) {
    if (device.device_id == device_id) return device;
  }
  return std::nullopt;
}

std::optional<KeyServiceScript> KeyService::take_script(const CapturedRequest& request) {
  const auto found = scripts_.find(script_key(request.method, request.decoded_path));
  if (found == scripts_.end() || found->second.empty()) return std::nullopt;
  KeyServiceScript script = std::move(found->second.front());
  found->second.pop_front();
  return script;
}

// The remembered request is good for one comparison: whatever request comes next clears it, match
// or not. A copy must agree in connection, method, path and body, so the same request on a new
// connection is handled as a fresh one.
bool KeyService::library_resend(const CapturedRequest& request) {
  if (!resend_) return false;
  const Resend dropped = std::move(*resend_);
  resend_.reset();
  return request.connection != dropped.connection && request.method == dropped.method &&
         request.decoded_path == dropped.path && request.body == dropped.body;
}

// Writes `resend_`, so the mutex must be held. Without a server to ask about earlier requests,
// nothing is remembered.
FakeResponse KeyService::drop(const CapturedRequest& request) {
  // The HTTP library sends a request once more when a connection it had used before closes
  // without an answer; that copy is dropped as well, so the client sees the drop.
  bool reused = false;
  if (server_) {
    for (const CapturedRequest& earlier : server_->requests()) {
      reused = reused || earlier.connection == request.connection;
    }
  }
  if (reused) {
    resend_ = Resend{request.connection, request.method, request.decoded_path, request.body};
  }
  return FakeResponse::close_without_answer();
}

FakeResponse KeyService::answer(const CapturedRequest& request,
                                const std::function<FakeResponse(const Caller&)>& work) {
  std::optional<KeyServiceScript> script;
  Caller caller;
  {
    std::lock_guard lock(mutex_);
    // Checked before the offline switch and the scripts, so a library's copy does not use up the
    // next scripted fault.
    if (library_resend(request)) return FakeResponse::close_without_answer();
    if (offline_) return drop(request);
    // Scripts are taken before the token is looked at: a status fault answers even a request
    // without a valid token, and a script is spent even if the token is then refused.
    script = take_script(request);
    if (script && script->fault == KeyServiceFault::offline) return drop(request);
    if (script && script->fault == KeyServiceFault::status) {
      return FakeResponse::problem(script->status, script->code);
    }
    const auto header = request.header("authorization");
    constexpr std::string_view prefix = "Bearer ";
    if (!header || !header->starts_with(prefix)) {
      return FakeResponse::problem(401, "auth.unauthenticated");
    }
    const std::string token(header->substr(prefix.size()));
    if (const auto session = sessions_.find(token); session != sessions_.end()) {
      caller = session->second;
    } else if (auto looked_up = session_lookup_ ? session_lookup_(token) : std::nullopt) {
      // The looked-up caller is not added to `sessions_`, so the lookup is asked again on each
      // request, and a later `add_session` for the token takes precedence.
      state_.account(looked_up->first);
      caller = std::move(*looked_up);
    } else {
      return FakeResponse::problem(401, "auth.unauthenticated");
    }
  }
  // The mutex is released by now because the work takes it itself, as `change` does; holding it
  // here would deadlock.
  FakeResponse response = work(caller);
  if (script && script->fault == KeyServiceFault::lost) {
    // The change is already applied; the lock is taken again only because `drop` may record the
    // request in `resend_`.
    std::lock_guard lock(mutex_);
    return drop(request);
  }
  if (script && script->fault == KeyServiceFault::held) {
    response.hold = script->hold;
    // Runs without the mutex, so it may call back into the service. The response is already built,
    // so state changed here shows only in later answers.
    if (script->on_held) script->on_held();
  }
  return response;
}

}  // namespace zelto::fake
