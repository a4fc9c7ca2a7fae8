/*
 * Answers the key service's requests for devices, key packages, inboxes and recovery, and ties
 * these and the chat and link handlers to their paths. A device registers its key, uploads key
 * packages, and others claim them; the claim notes whose package it was, so that a later Welcome
 * can be delivered to that device's inbox. The inbox is read without being emptied, and entries go
 * when the device acknowledges them. Handlers check the body's outer shape first and then hold
 * mutex_ while they work on the shared state.
 */
#include <algorithm>
#include <charconv>

#include <nlohmann/json.hpp>

#include "tests/fake_server/key_service.hpp"
#include "tests/fake_server/key_service_mls.hpp"

namespace zelto::fake {

namespace {

using Json = nlohmann::ordered_json;

FakeResponse bad_request() { return FakeResponse::problem(400, "e2e.bad_request"); }

FakeResponse json_answer(const Json& body) { return FakeResponse::json(200, body.dump()); }

// The request's body as a JSON object, or none.
std::optional<Json> object_body(const CapturedRequest& request) {
  // With exceptions off, bad JSON comes back as a discarded value. Valid JSON that is an array or
  // a plain value is refused as well, since the handlers look members up by name.
  Json body = Json::parse(request.body, nullptr, false);
  if (body.is_discarded() || !body.is_object()) return std::nullopt;
  return body;
}

// What other users may look up of a device: its ids and key material. The name, platform and usage
// times are left to my_devices.
Json device_record(const std::string& user_id, const KeyServiceDevice& device) {
  return {{"device_id", device.device_id},
          {"user_id", user_id},
          {"suite", device.suite},
          {"signature_key", device.signature_key},
          {"certificate", device.certificate}};
}

// The whole text must be a number that fits 64 bits. None doesn't tell a missing value from a bad
// one, so read_inbox uses its default for both.
std::optional<std::int64_t> integer_query(const CapturedRequest& request, std::string_view name) {
  const auto text = request.query_value(name);
  if (!text) return std::nullopt;
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
  if (error != std::errc() || end != text->data() + text->size()) return std::nullopt;
  return value;
}

}  // namespace

// The answer is the same for every caller, so the argument is not named.
FakeResponse KeyService::config(const Caller&) {
  std::lock_guard lock(mutex_);
  const KeyServiceConfig& config = state_.config;
  return json_answer({{"mode", config.mode},
                      {"suite", config.suite},
                      {"max_group_devices", config.max_group_devices},
                      {"required", config.required}});
}

// Creates or updates the calling device's record. Registering again replaces the suite, key and
// certificate but keeps the key packages already uploaded.
FakeResponse KeyService::register_device(const Caller& caller, const CapturedRequest& request) {
  const auto body = object_body(request);
  if (!body || !body->contains("suite") || !(*body)["suite"].is_number_unsigned() ||
      !body->contains("signature_key") || !(*body)["signature_key"].is_string() ||
      !body->contains("certificate") || !(*body)["certificate"].is_string()) {
    return bad_request();
  }
  std::lock_guard lock(mutex_);
  KeyServiceAccount& account = state_.account(caller.first);
  auto device =
      std::find_if(account.devices.begin(), account.devices.end(),
                   [&](const KeyServiceDevice& d) { return d.device_id == caller.second; });
  if (device == account.devices.end()) {
    // The new record is empty but for its id; its key is still missing at this point, which the
    // added test below relies on.
    account.devices.push_back({});
    device = std::prev(account.devices.end());
    device->device_id = caller.second;
  } else if (device->revoked) {
    // Removal is final: a revoked device can't come back by registering under the same id.
    return FakeResponse::problem(403, "e2e.device_revoked");
  }
  // Must be read before the key is overwritten. A listed device may have no key yet, so an empty
  // key, not a new record, is what marks a first registration.
  const bool added = device->signature_key.empty();
  device->suite = (*body)["suite"].get<std::uint16_t>();
  device->signature_key = (*body)["signature_key"].get<std::string>();
  device->certificate = (*body)["certificate"].get<std::string>();
  // Called for the first key alone, not when a key is replaced, and with mutex_ held.
  if (added && device_watch_) device_watch_(caller.first, caller.second);
  return FakeResponse::empty(204);
}

// Lists the account's devices that are not revoked, including any that have not registered a key.
// current marks the device that is asking.
FakeResponse KeyService::my_devices(const Caller& caller) {
  std::lock_guard lock(mutex_);
  Json items = Json::array();
  for (const KeyServiceDevice& device : state_.account(caller.first).devices) {
    if (device.revoked) continue;
    items.push_back({{"device_id", device.device_id},
                     {"name", device.name},
                     {"platform", device.platform},
                     {"app_version", device.app_version},
                     {"created_at", device.created_at},
                     {"last_used_at", device.last_used_at},
                     {"signed_in", device.signed_in},
                     {"current", device.device_id == caller.second}});
  }
  return json_answer({{"items", items}});
}

// The record is marked rather than erased, so directory can still list the device as revoked and
// register_device can refuse it. Removing it twice answers 204 both times.
FakeResponse KeyService::remove_device(const Caller& caller, const std::string& device_id) {
  std::lock_guard lock(mutex_);
  for (KeyServiceDevice& device : state_.account(caller.first).devices) {
    if (device.device_id != device_id) continue;
    device.revoked = true;
    // Drops the unclaimed packages, so nobody can add the removed device to a group with one of
    // them.
    device.key_packages.clear();
    return FakeResponse::empty(204);
  }
  return FakeResponse::problem(404, "e2e.device_not_found");
}

// Any signed-in user's devices can be looked up by any caller. Revoked devices come in a list of
// their own, with the same fields as the others.
FakeResponse KeyService::directory(const std::string& user_id) {
  std::lock_guard lock(mutex_);
  const KeyServiceAccount& account = state_.account(user_id);
  Json devices = Json::array();
  Json revoked = Json::array();
  for (const KeyServiceDevice& device : account.devices) {
    (device.revoked ? revoked : devices).push_back(device_record(user_id, device));
  }
  // Stays null for an account without an account key. When there is a key its id is read
  // unchecked, so the two must be set together.
  Json key = nullptr;
  if (account.account_key) {
    key = {{"id", *account.account_key_id}, {"public_key", *account.account_key}};
  }
  return json_answer({{"user_id", user_id},
                      {"account_key", key},
                      {"devices", devices},
                      {"revoked_devices", revoked}});
}

// Takes the whole batch or none of it: types and the cap are checked before the first package is
// stored.
FakeResponse KeyService::upload_key_packages(const Caller& caller, const CapturedRequest& request) {
  const auto body = object_body(request);
  if (!body || !body->contains("key_packages") || !(*body)["key_packages"].is_array()) {
    return bad_request();
  }
  std::lock_guard lock(mutex_);
  KeyServiceAccount& account = state_.account(caller.first);
  // A revoked device is treated like an unknown one, so both are told to register first.
  const auto device = std::find_if(
      account.devices.begin(), account.devices.end(),
      [&](const KeyServiceDevice& d) { return d.device_id == caller.second && !d.revoked; });
  if (device == account.devices.end()) {
    return FakeResponse::problem(409, "e2e.device_not_registered");
  }
  // A separate pass, because a bad entry found while storing would leave the packages before it in
  // place.
  for (const Json& package : (*body)["key_packages"]) {
    if (!package.is_string()) return bad_request();
  }
  // A batch that fills the device exactly is allowed. With a cap of 100 and 98 held, two more are
  // taken and three are refused as a whole.
  if (device->key_packages.size() + (*body)["key_packages"].size() > state_.key_package_cap) {
    return FakeResponse::problem(409, "e2e.key_packages_full");
  }
  for (const Json& package : (*body)["key_packages"]) {
    device->key_packages.push_back(package.get<std::string>());
  }
  // free is the number of unclaimed packages now held, not the room left under the cap.
  return json_answer({{"free", device->key_packages.size()}});
}

// Hands out one package for each fitting device of the named users, so a caller can add all of a
// user's devices to a group.
FakeResponse KeyService::claim_key_packages(const CapturedRequest& request) {
  const auto body = object_body(request);
  if (!body || !body->contains("suite") || !(*body)["suite"].is_number_unsigned() ||
      !body->contains("user_ids") || !(*body)["user_ids"].is_array()) {
    return bad_request();
  }
  const auto suite = (*body)["suite"].get<std::uint16_t>();
  std::lock_guard lock(mutex_);
  Json items = Json::array();
  for (const Json& user : (*body)["user_ids"]) {
    if (!user.is_string()) return bad_request();
    const auto account = state_.accounts.find(user.get<std::string>());
    // An unknown user adds nothing to the answer and is no error. Looking up with find also avoids
    // creating an account for the id.
    if (account == state_.accounts.end()) continue;
    for (KeyServiceDevice& device : account->second.devices) {
      // A device without packages is left out silently, so the caller has to compare the answer
      // with the directory to notice it.
      if (device.revoked || device.suite != suite || device.key_packages.empty()) continue;
      items.push_back({{"user_id", account->first},
                       {"device_id", device.device_id},
                       {"key_package", device.key_packages.front()}});
      // Remembers whose package this was. fan_out_locked looks the reference up when a Welcome
      // names it; without the entry that Welcome would reach no one.
      if (const auto ref = key_package_reference(device.key_packages.front())) {
        state_.claimed_refs[*ref] = {account->first, device.device_id};
      }
      // A key package is meant for one use, so it leaves the queue once handed out. This must
      // follow the two reads of front above. The oldest upload goes first.
      device.key_packages.pop_front();
    }
  }
  return json_answer({{"items", items}});
}

// Leaves the inbox as it is: until acknowledge is called, the same entries come back on the next
// read.
FakeResponse KeyService::read_inbox(const Caller& caller, const CapturedRequest& request) {
  // A missing or unreadable limit means 200. Others are pulled into range: 0 becomes 1 and 500
  // becomes 200.
  const std::int64_t limit =
      std::clamp<std::int64_t>(integer_query(request, "limit").value_or(200), 1, 200);
  std::lock_guard lock(mutex_);
  // An inbox belongs to one device, not to the account, so each device of a user reads and
  // acknowledges separately.
  const std::deque<KeyServiceInboxEntry>& entries =
      state_.inboxes[caller.first + "/" + caller.second];
  Json welcomes = Json::array();
  Json items = Json::array();
  // The limit counts Welcomes and items together, in order of arrival, although the answer splits
  // them into two lists.
  const std::size_t taken = std::min<std::size_t>(entries.size(), static_cast<std::size_t>(limit));
  for (std::size_t i = 0; i < taken; ++i) {
    (entries[i].welcome ? welcomes : items).push_back(Json::parse(entries[i].json));
  }
  // With 250 entries and a limit of 200, more is true; the device acknowledges what it got and
  // reads again for the other 50.
  return json_answer({{"more", entries.size() > taken}, {"welcomes", welcomes}, {"items", items}});
}

// Removes what the device says it has handled. The lists are read in full before the inbox is
// touched, so a malformed entry means nothing is removed.
FakeResponse KeyService::acknowledge(const Caller& caller, const CapturedRequest& request) {
  const auto body = object_body(request);
  if (!body) return bad_request();
  // Items are known by chat and seq together, as each chat numbers its own from the start.
  std::set<std::pair<std::string, std::int64_t>> items;
  std::set<std::string> welcomes;
  if (body->contains("items")) {
    for (const Json& item : (*body)["items"]) {
      if (!item.is_object() || !item.contains("conversation_id") || !item.contains("seq") ||
          !item["conversation_id"].is_string() || !item["seq"].is_number_integer()) {
        return bad_request();
      }
      items.emplace(item["conversation_id"].get<std::string>(), item["seq"].get<std::int64_t>());
    }
  }
  if (body->contains("welcomes")) {
    for (const Json& id : (*body)["welcomes"]) {
      if (!id.is_string()) return bad_request();
      welcomes.insert(id.get<std::string>());
    }
  }
  std::lock_guard lock(mutex_);
  std::deque<KeyServiceInboxEntry>& entries = state_.inboxes[caller.first + "/" + caller.second];
  std::erase_if(entries, [&](const KeyServiceInboxEntry& entry) {
    // Welcomes go by id because they share their seq with the commit they came with. Names that
    // match no entry are ignored, so acknowledging twice does no harm.
    return entry.welcome ? welcomes.contains(entry.id)
                         : items.contains({entry.conversation_id, entry.seq});
  });
  return FakeResponse::empty(204);
}

// Returns the account's stored blob with its version, the same for each of the account's devices.
FakeResponse KeyService::recovery(const Caller& caller) {
  std::lock_guard lock(mutex_);
  const auto& stored = state_.account(caller.first).recovery;
  if (!stored) return FakeResponse::problem(404, "e2e.no_recovery");
  return json_answer({{"blob", stored->first}, {"version", stored->second}});
}

void install_key_service_routes(FakeServer& server, KeyService& service) {
  using Caller = KeyService::Caller;
  {
    // The lock covers just this assignment and is released before the routes are added.
    std::lock_guard lock(service.mutex_);
    service.server_ = &server;
  }
  const auto route = [&](const std::string& method, const std::string& path, auto work) {
    key_service_route(server, service, method, path, std::move(work));
  };
  // Each star in the path becomes one entry of segments, in order; all the patterns here have a
  // single star.
  const auto pattern = [&](const std::string& method, const std::string& path, auto work) {
    key_service_route(server, service, method, path, std::move(work), /*pattern=*/true);
  };
  route("GET", "v1/e2e/config", [&service](const Caller& caller, const CapturedRequest&) {
    return service.config(caller);
  });
  route("POST", "v1/e2e/devices", [&service](const Caller& caller, const CapturedRequest& request) {
    return service.register_device(caller, request);
  });
  route("GET", "v1/e2e/devices", [&service](const Caller& caller, const CapturedRequest&) {
    return service.my_devices(caller);
  });
  pattern("DELETE", "v1/e2e/devices/*",
          [&service](const Caller& caller, const CapturedRequest& request) {
            return service.remove_device(caller, request.segments[0]);
          });
  // The star is the id of the user being looked up, not the caller's, so the caller is left
  // unused.
  pattern("GET", "v1/e2e/users/*/devices",
          [&service](const Caller&, const CapturedRequest& request) {
            return service.directory(request.segments[0]);
          });
  route("POST", "v1/e2e/key-packages",
        [&service](const Caller& caller, const CapturedRequest& request) {
          return service.upload_key_packages(caller, request);
        });
  route("POST", "v1/e2e/key-packages/claim",
        [&service](const Caller&, const CapturedRequest& request) {
          return service.claim_key_packages(request);
        });
  route("GET", "v1/e2e/inbox", [&service](const Caller& caller, const CapturedRequest& request) {
    return service.read_inbox(caller, request);
  });
  route("POST", "v1/e2e/inbox/ack",
        [&service](const Caller& caller, const CapturedRequest& request) {
          return service.acknowledge(caller, request);
        });
  // The link routes and the setup routes further down are added from here, so one call installs
  // the whole service.
  install_key_service_link_routes(server, service);
  route("GET", "v1/e2e/recovery", [&service](const Caller& caller, const CapturedRequest&) {
    return service.recovery(caller);
  });
  install_key_service_setup_routes(server, service);
  // In the conversation routes segments[0] is the chat id, which is also the key of state_.groups.
  pattern("POST", "v1/conversations/*/e2e/start",
          [&service](const Caller& caller, const CapturedRequest& request) {
            return service.start_group(caller, request.segments[0], request);
          });
  pattern("POST", "v1/conversations/*/e2e/commit",
          [&service](const Caller& caller, const CapturedRequest& request) {
            return service.post_commit(caller, request.segments[0], request);
          });
  pattern("POST", "v1/conversations/*/e2e/messages",
          [&service](const Caller& caller, const CapturedRequest& request) {
            return service.post_message(caller, request.segments[0], request);
          });
  // This path lies outside the e2e ones. The id is the client message id, which post_message
  // returns as message_id.
  pattern("DELETE", "v1/messages/*", [&service](const Caller&, const CapturedRequest& request) {
    return service.delete_message(request.segments[0]);
  });
  pattern("GET", "v1/conversations/*/e2e",
          [&service](const Caller&, const CapturedRequest& request) {
            return service.group_record(request.segments[0]);
          });
  // A device that wants to rejoin fetches the stored GroupInfo here; neither this nor the record
  // route above checks that the caller is a member.
  pattern("GET", "v1/conversations/*/e2e/group-info",
          [&service](const Caller&, const CapturedRequest& request) {
            return service.group_info(request.segments[0]);
          });
}

}  // namespace zelto::fake
