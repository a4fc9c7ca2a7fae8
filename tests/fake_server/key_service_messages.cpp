// The chats' encrypted messages at the fake key service: each checked against the group's epoch
// as its MLS message names it, numbered with the chat's next seq, fanned out to the group's other
// devices, and taken once per client message id.

#include <algorithm>

#include <nlohmann/json.hpp>

#include "tests/fake_server/key_service.hpp"
#include "tests/fake_server/key_service_mls.hpp"

namespace zelto::fake {

namespace {

using Json = nlohmann::ordered_json;

FakeResponse bad_request() { return FakeResponse::problem(400, "e2e.bad_request"); }

// Accepts the 8-4-4-4-12 form in lower-case hex. Capital letters are refused, and the version
// digits are not checked.
bool is_uuid_text(const std::string& text) {
  if (text.size() != 36) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    // At the four dash positions the character must be a dash, and everywhere else a hex digit, so
    // a misplaced dash fails on either side.
    if (dash ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

}  // namespace

// Takes one message for the group's current epoch. Sending does not raise the epoch, so many
// messages can share one, but a commit in between makes a message sealed earlier a conflict.
FakeResponse KeyService::post_message(const Caller& caller, const std::string& chat_id,
                                      const CapturedRequest& request) {
  Json body = Json::parse(request.body, nullptr, false);
  if (body.is_discarded() || !body.is_object() || !body.contains("ciphertext") ||
      !body["ciphertext"].is_string() || !body.contains("client_msg_id") ||
      !body["client_msg_id"].is_string() || !is_uuid_text(body["client_msg_id"])) {
    return bad_request();
  }
  const std::string ciphertext = body["ciphertext"].get<std::string>();
  const std::string client_msg_id = body["client_msg_id"].get<std::string>();
  // Anything but a literal true, including a missing member, makes this an ordinary message.
  const bool control = body.contains("control") && body["control"] == true;
  std::lock_guard lock(mutex_);
  const auto found = state_.groups.find(chat_id);
  if (found == state_.groups.end() || !found->second.group_id) {
    return FakeResponse::problem(404, "e2e.not_encrypted");
  }
  KeyServiceGroup& group = found->second;
  // These keys share the answered map with whole-request keys, which begin with the HTTP method;
  // the prefix keeps the two kinds apart.
  const std::string repeat = "message " + client_msg_id;
  // Only the id decides: a repeat gets the first answer and seq even if its ciphertext differs or
  // the epoch has since moved on.
  if (const auto first = group.answered.find(repeat); first != group.answered.end()) {
    return FakeResponse::json(200, first->second);
  }
  const auto message = read_posted_handshake(ciphertext);
  // Commits are refused here because they must raise the epoch, which post_commit does.
  if (!message || message->commit ||
      key_service_base64_encode(message->group_id) != *group.group_id) {
    return bad_request();
  }
  // The member list comes from the starter and the latest readable GroupInfo, so a device added by
  // a commit without one is refused here.
  if (std::find(group.members.begin(), group.members.end(), caller) == group.members.end()) {
    return FakeResponse::problem(403, "e2e.not_a_member");
  }
  if (static_cast<std::int64_t>(message->epoch) != group.epoch) {
    return FakeResponse::problem(409, "e2e.epoch_conflict");
  }

  KeyServiceItem item;
  item.conversation_id = chat_id;
  // Messages and commits draw from the same counter, so a device can order everything in the chat
  // by seq.
  item.seq = group.next_seq++;
  item.epoch = group.epoch;
  item.sender_id = caller.first;
  item.sender_device_id = caller.second;
  item.data = ciphertext;
  item.created_at = state_.now;
  item.client_msg_id = client_msg_id;
  item.message_id = client_msg_id;
  // Control messages use up a seq but get no message_seq. With a message at 4, a control at 5 and
  // a message at 6, the message_seqs are 4 and 6.
  if (!control) item.message_seq = item.seq;
  for (const auto& [user, device] : group.members) {
    if (std::pair(user, device) != caller) deliver_item_locked(user, device, item);
  }
  group.messages.push_back(client_msg_id);
  // Entered as not deleted. Control messages are left out, so delete_message answers not found for
  // them.
  if (!control) state_.message_deleted.emplace(client_msg_id, false);
  // The watcher runs while mutex_ is held and after the other devices have been served.
  if (!control && message_watch_) message_watch_(item);
  Json answer{{"seq", item.seq}, {"created_at", item.created_at}};
  answer["message_seq"] = item.message_seq ? Json(*item.message_seq) : Json(nullptr);
  answer["message_id"] = client_msg_id;
  const std::string text = answer.dump();
  // Stored last, so a refused message leaves no answer behind and the same id can be sent again,
  // for instance resealed after an epoch conflict.
  group.answered[repeat] = text;
  return FakeResponse::json(200, text);
}

// The entry stays after deletion with its flag set, which lets a second delete answer differently
// from an unknown id. Items already delivered to inboxes are not touched.
FakeResponse KeyService::delete_message(const std::string& message_id) {
  std::lock_guard lock(mutex_);
  const auto found = state_.message_deleted.find(message_id);
  if (found == state_.message_deleted.end()) {
    return FakeResponse::problem(404, "message.not_found");
  }
  if (found->second) return FakeResponse::problem(404, "message.deleted");
  found->second = true;
  return FakeResponse::empty(204);
}

}  // namespace zelto::fake
