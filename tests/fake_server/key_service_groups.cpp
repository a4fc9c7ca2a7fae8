// The chats' groups at the fake key service: starts, commits checked against the group's epoch
// as their MLS message names it, the fan-out of what was taken, and the records a device asks
// for to rejoin.

#include <algorithm>

#include <nlohmann/json.hpp>

#include "tests/fake_server/key_service.hpp"
#include "tests/fake_server/key_service_mls.hpp"

namespace zelto::fake {

namespace {

using Json = nlohmann::ordered_json;

// Every malformed start or commit gets this same answer, whether the JSON, a member's type or the
// MLS message is at fault, so a test can't tell these cases apart by the code.
FakeResponse bad_request() { return FakeResponse::problem(400, "e2e.bad_request"); }

// None covers both a missing member and one of another type. The contains check has to come first,
// because reading an absent key from a const Json is undefined.
std::optional<std::string> text_member(const Json& body, const char* name) {
  if (!body.contains(name) || !body[name].is_string()) return std::nullopt;
  return body[name].get<std::string>();
}

// A body member that must be base64 text when present.
bool optional_text_member(const Json& body, const char* name, std::optional<std::string>& out) {
  // Absence counts as success and leaves out unset. A member that is present but null is not a
  // string, so it is refused.
  if (!body.contains(name)) return true;
  if (!body[name].is_string()) return false;
  out = body[name].get<std::string>();
  return true;
}

// The body is compared byte for byte: the same JSON with other spacing or member order counts as a
// new request.
std::string repeat_key(const CapturedRequest& request) {
  return request.method + " " + request.decoded_path + " " + request.body;
}

// Call it after the epoch has been raised, since the answer carries the new epoch. The text is
// stored as sent: a commit taken at epoch 3 answers 4, and its repeat still answers 4 when the
// group has moved on to 6.
FakeResponse accepted(KeyServiceGroup& group, const CapturedRequest& request) {
  const std::string body = Json{{"epoch", group.epoch}}.dump();
  group.answered[repeat_key(request)] = body;
  return FakeResponse::json(200, body);
}

// Takes the GroupInfo, and with it the devices in the group.
void keep_group_info(KeyServiceGroup& group, const std::optional<std::string>& group_info) {
  // A commit posted without a GroupInfo leaves both the stored one and the member list as they
  // were.
  if (!group_info) return;
  group.group_info = *group_info;
  // When no device list can be read from the GroupInfo, its text is still kept but the members
  // stay unchanged.
  if (auto devices = group_info_devices(*group_info)) group.members = std::move(*devices);
}

}  // namespace

// The caller must hold mutex_. Here epoch is the one the commit was made in, not the one it leads
// to, and group.members must still be the list from before the commit.
void KeyService::fan_out_locked(KeyServiceGroup& group, const Caller& sender,
                                const std::string& commit, std::int64_t epoch,
                                const std::optional<std::string>& welcome) {
  KeyServiceItem item;
  item.kind = "commit";
  item.conversation_id = group.conversation_id;
  // A commit uses up one seq even if nobody else is in the group, and the Welcomes sent along with
  // it carry the same number.
  item.seq = group.next_seq++;
  item.epoch = epoch;
  item.sender_id = sender.first;
  item.sender_device_id = sender.second;
  item.data = commit;
  item.created_at = state_.now;
  for (const auto& [user, device] : group.members) {
    if (std::pair(user, device) != sender) deliver_item_locked(user, device, item);
  }
  if (!welcome) return;
  // A Welcome that can't be read is treated as having no recipients; the commit itself stands.
  for (const std::string& ref : welcome_recipients(*welcome).value_or(std::vector<std::string>{})) {
    // claim_key_packages recorded which device each reference belongs to. A reference that was not
    // claimed there has no known device and is skipped.
    const auto found = state_.claimed_refs.find(ref);
    if (found == state_.claimed_refs.end()) continue;
    KeyServiceInboxEntry entry;
    entry.welcome = true;
    entry.id = state_.make_id();
    // Joiners enter the epoch the commit creates, hence epoch + 1: start_group passes 0 and its
    // Welcomes say 1.
    entry.json = Json{
        {"id", entry.id},
        {"conversation_id", group.conversation_id},
        {"epoch", epoch + 1},
        {"seq", item.seq},
        {"data",
         *welcome}}.dump();
    deliver_locked(found->second.first, found->second.second, std::move(entry));
  }
}

// Binds a chat to its MLS group once. The initial commit is optional; when there is one, it is
// checked in full before any group field is set.
FakeResponse KeyService::start_group(const Caller& caller, const std::string& chat_id,
                                     const CapturedRequest& request) {
  const std::optional<Json> parsed = [&]() -> std::optional<Json> {
    Json body = Json::parse(request.body, nullptr, false);
    if (body.is_discarded() || !body.is_object()) return std::nullopt;
    return body;
  }();
  if (!parsed) return bad_request();
  const Json& body = *parsed;
  const auto group_id = text_member(body, "group_id");
  std::optional<std::string> commit, welcome, info;
  if (!group_id || !body.contains("suite") || !body["suite"].is_number_unsigned() ||
      !optional_text_member(body, "commit", commit) ||
      !optional_text_member(body, "welcome", welcome) ||
      !optional_text_member(body, "group_info", info)) {
    return bad_request();
  }
  std::lock_guard lock(mutex_);
  // This creates the record before the checks below, so a refused start leaves one without a
  // group_id. That is why post_commit, group_info and post_message test group_id as well as the
  // record's presence.
  KeyServiceGroup& group = state_.groups[chat_id];
  group.conversation_id = chat_id;
  // Repeats are looked up before the already-started check; otherwise a device retrying a start
  // that succeeded would get a 409.
  if (const auto repeat = group.answered.find(repeat_key(request));
      repeat != group.answered.end()) {
    return FakeResponse::json(200, repeat->second);
  }
  if (group.group_id) return FakeResponse::problem(409, "e2e.already_started");
  std::optional<PostedHandshake> handshake;
  if (commit) {
    handshake = read_posted_handshake(*commit);
    if (!handshake || !handshake->commit ||
        key_service_base64_encode(handshake->group_id) != *group_id) {
      return bad_request();
    }
    // A group's first commit is made in epoch 0, so any other epoch can't belong to a start.
    if (handshake->epoch != 0) return FakeResponse::problem(409, "e2e.epoch_conflict");
  }
  group.group_id = group_id;
  group.suite = body["suite"].get<std::uint16_t>();
  // Its starter alone was in the group before the first commit: the item reaches no one, the
  // Welcomes bring the others in.
  group.members = {caller};
  if (commit) {
    // The commit moves the group from epoch 0 to 1, while the fanned-out item names 0, the epoch
    // it was made in.
    group.epoch = 1;
    fan_out_locked(group, caller, *commit, 0, welcome);
  }
  // Comes after the fan-out, because it replaces the member list with the one that includes the
  // joiners.
  keep_group_info(group, info);
  return accepted(group, request);
}

// Takes one commit per epoch and raises the epoch by one. Nothing in the group changes until the
// repeat, group and epoch checks have passed.
FakeResponse KeyService::post_commit(const Caller& caller, const std::string& chat_id,
                                     const CapturedRequest& request) {
  Json body = Json::parse(request.body, nullptr, false);
  if (body.is_discarded() || !body.is_object()) return bad_request();
  const auto commit = text_member(body, "commit");
  std::optional<std::string> welcome, info;
  if (!commit || !optional_text_member(body, "welcome", welcome) ||
      !optional_text_member(body, "group_info", info)) {
    return bad_request();
  }
  std::lock_guard lock(mutex_);
  const auto found = state_.groups.find(chat_id);
  if (found == state_.groups.end() || !found->second.group_id) {
    return FakeResponse::problem(404, "e2e.not_encrypted");
  }
  KeyServiceGroup& group = found->second;
  // A repeated commit names the epoch it has itself ended, so this lookup must precede the epoch
  // check or the retry would be a conflict.
  if (const auto repeat = group.answered.find(repeat_key(request));
      repeat != group.answered.end()) {
    return FakeResponse::json(200, repeat->second);
  }
  const auto handshake = read_posted_handshake(*commit);
  if (!handshake || !handshake->commit ||
      key_service_base64_encode(handshake->group_id) != *group.group_id) {
    return bad_request();
  }
  // Settles races between devices: if two commit at epoch 5, the first raises the group to 6 and
  // the second gets the conflict.
  if (static_cast<std::int64_t>(handshake->epoch) != group.epoch) {
    return FakeResponse::problem(409, "e2e.epoch_conflict");
  }
  group.epoch += 1;
  // Those in the group before the commit read it; the devices it adds come in by its Welcome.
  fan_out_locked(group, caller, *commit, static_cast<std::int64_t>(handshake->epoch), welcome);
  // If this ran before the fan-out, added devices would receive a commit they can't read and
  // removed ones would miss it.
  keep_group_info(group, info);
  return accepted(group, request);
}

// Unlike group_info, this answers for a record that has no group yet, with null for group_id and
// suite. last_seq is the last number handed out, so next_seq 8 reads as 7.
FakeResponse KeyService::group_record(const std::string& chat_id) {
  std::lock_guard lock(mutex_);
  const auto found = state_.groups.find(chat_id);
  if (found == state_.groups.end()) return FakeResponse::problem(404, "e2e.not_encrypted");
  const KeyServiceGroup& group = found->second;
  return FakeResponse::json(
      200, Json{{"conversation_id", chat_id},
                {"group_id", group.group_id ? Json(*group.group_id) : Json(nullptr)},
                {"suite", group.suite ? Json(*group.suite) : Json(nullptr)},
                {"epoch", group.epoch},
                {"last_seq", group.next_seq - 1}}
               .dump());
}

FakeResponse KeyService::group_info(const std::string& chat_id) {
  std::lock_guard lock(mutex_);
  const auto found = state_.groups.find(chat_id);
  if (found == state_.groups.end() || !found->second.group_id) {
    return FakeResponse::problem(404, "e2e.not_encrypted");
  }
  // An encrypted chat whose commits brought no GroupInfo gets its own code, distinct from a chat
  // that isn't encrypted.
  if (!found->second.group_info) return FakeResponse::problem(404, "e2e.no_group_info");
  return FakeResponse::json(200, Json{{"group_info", *found->second.group_info}}.dump());
}

}  // namespace zelto::fake
