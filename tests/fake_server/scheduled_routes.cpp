/*
 * Keeps scheduled messages as JSON text beside their maker's account and answers the requests that
 * list, change, cancel or send them early. A record enters through `put`, either from a test or
 * from `create` once the sending routes have accepted it. It leaves when it is cancelled or sent,
 * and the ids of sent ones stay in `sent_` so that a later request can tell sent from unknown.
 * Handlers change `kept_` under `mutex_`, release it, and only then send the realtime event with a
 * copy of the record.
 */
#include "tests/fake_server/scheduled_routes.hpp"

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <utility>

namespace zelto::fake {

using Json = nlohmann::ordered_json;

void ScheduledRoutes::put(const std::string& owner, const std::string& record_json) {
  std::lock_guard lock(mutex_);
  kept_.push_back({owner, record_json});
}

void ScheduledRoutes::set_next_updated_at(std::string time) {
  std::lock_guard lock(mutex_);
  next_updated_at_ = std::move(time);
}

void ScheduledRoutes::fail_next(const std::string& method, const std::string& path,
                                FakeResponse response) {
  scripted_.add(method, path, std::move(response));
}

// A scripted answer comes before the token check, so it is used up even by a request whose token
// the model would refuse. An empty result means that `answer` is already filled and the handler
// must return it.
std::optional<std::string> ScheduledRoutes::admit(const CapturedRequest& request,
                                                  FakeResponse& answer) {
  if (auto scripted = scripted_.take(request)) {
    answer = std::move(*scripted);
    return std::nullopt;
  }
  return model_.bearer_user(request, answer);
}

// A record of another account is passed over just like an unknown id, so the caller learns nothing
// of it. The iterator holds only until `kept_` next grows or shrinks, so it must be used under the
// same lock.
std::vector<ScheduledRoutes::Kept>::iterator ScheduledRoutes::find_kept(const std::string& owner,
                                                                        const std::string& id) {
  return std::find_if(kept_.begin(), kept_.end(), [&](const Kept& kept) {
    return kept.owner == owner && Json::parse(kept.record)["id"] == id;
  });
}

std::string ScheduledRoutes::next_time() {
  // The exchange clears the set time as it is read: it serves one change, and the next takes the
  // clock's stamp again.
  if (next_updated_at_) return *std::exchange(next_updated_at_, std::nullopt);
  return model_.clock().stamp();
}

void ScheduledRoutes::tell_other_sessions(const CapturedRequest& request, const std::string& owner,
                                          const std::string& record) {
  // Without frames the change is still made and only the event is left out.
  if (frames_) frames_->send(request, owner, "scheduled.updated", record);
}

// The sending routes check the request and build the record; a refusal from them is returned as it
// is and nothing is kept. The token is read again afterwards because the answer does not say under
// which account to keep the record.
FakeResponse ScheduledRoutes::create(const CapturedRequest& request) {
  FakeResponse answer = sending_.post_scheduled(request);
  if (answer.status != 200) return answer;
  FakeResponse refusal;
  const auto viewer = model_.bearer_user(request, refusal);
  if (!viewer) return refusal;
  put(*viewer, answer.body);
  tell_other_sessions(request, *viewer, answer.body);
  return answer;
}

FakeResponse ScheduledRoutes::list(const CapturedRequest& request) {
  FakeResponse answer;
  const auto viewer = admit(request, answer);
  if (!viewer) return answer;
  const std::string& chat_id = request.segments.at(0);
  Json items = Json::array();
  std::lock_guard lock(mutex_);
  for (const Kept& kept : kept_) {
    Json record = Json::parse(kept.record);
    if (kept.owner == *viewer && record["conversation_id"] == chat_id) {
      items.push_back(std::move(record));
    }
  }
  return FakeResponse::json(200, Json{{"items", items}}.dump());
}

FakeResponse ScheduledRoutes::update(const CapturedRequest& request) {
  FakeResponse answer;
  const auto viewer = admit(request, answer);
  if (!viewer) return answer;
  // Parsing with exceptions off turns malformed text into a discarded value, which is not an
  // object, so bad JSON and a bare array or number all end in the same 400.
  const Json body = Json::parse(request.body, nullptr, false);
  if (!body.is_object()) return FakeResponse::problem(400, "request.invalid");
  const std::string& id = request.segments.at(0);
  std::string changed;
  {
    std::lock_guard lock(mutex_);
    // Asked before the lookup because a sent record is no longer in `kept_` and would otherwise
    // answer 404.
    if (sent_.contains(id)) return FakeResponse::problem(409, "scheduled.already_sent");
    auto kept = find_kept(*viewer, id);
    if (kept == kept_.end()) return FakeResponse::problem(404, "scheduled.not_found");
    Json record = Json::parse(kept->record);
    if (record.value("hold", false)) {
      return FakeResponse::problem(409, "scheduled.hold_not_editable");
    }
    bool any = false;
    // Only string values count: {"send_at": 5} changes nothing and answers "scheduled.no_change",
    // while {"send_at": 5, "body": "hi"} changes the body alone.
    for (const char* key : {"send_at", "body"}) {
      if (body.contains(key) && body[key].is_string()) {
        record[key] = body[key];
        any = true;
      }
    }
    if (!any) return FakeResponse::problem(400, "scheduled.no_change");
    // An edit puts a failed record back in the queue, so the old failure code must go with the old
    // status.
    record["status"] = "pending";
    record["failure_code"] = nullptr;
    // Taken after the last refusal, so a rejected change does not use up a time set by
    // `set_next_updated_at`.
    record["updated_at"] = next_time();
    kept->record = changed = record.dump();
  }
  tell_other_sessions(request, *viewer, changed);
  return FakeResponse::json(200, changed);
}

FakeResponse ScheduledRoutes::cancel(const CapturedRequest& request) {
  FakeResponse answer;
  const auto viewer = admit(request, answer);
  if (!viewer) return answer;
  const std::string& id = request.segments.at(0);
  std::string cancelled;
  {
    std::lock_guard lock(mutex_);
    if (sent_.contains(id)) return FakeResponse::problem(409, "scheduled.already_sent");
    auto kept = find_kept(*viewer, id);
    if (kept == kept_.end()) return FakeResponse::problem(404, "scheduled.not_found");
    Json record = Json::parse(kept->record);
    record["status"] = "cancelled";
    record["updated_at"] = next_time();
    // The text is copied out before the erase, since the event sent after the lock still needs the
    // record in its cancelled state.
    cancelled = record.dump();
    kept_.erase(kept);
  }
  tell_other_sessions(request, *viewer, cancelled);
  return FakeResponse::empty(204);
}

// Runs in three steps: take the record out under `mutex_`, add the message inside the model's
// `change`, then mark the record sent and tell the other sessions. `mutex_` is not held while the
// model is being changed.
FakeResponse ScheduledRoutes::send_now(const CapturedRequest& request) {
  FakeResponse answer;
  const auto viewer = admit(request, answer);
  if (!viewer) return answer;
  const std::string& id = request.segments.at(0);
  Json record;
  {
    std::lock_guard lock(mutex_);
    if (sent_.contains(id)) return FakeResponse::problem(409, "scheduled.already_sent");
    auto kept = find_kept(*viewer, id);
    if (kept == kept_.end()) return FakeResponse::problem(404, "scheduled.not_found");
    record = Json::parse(kept->record);
    // Erasing and noting the id under one lock lets a single request win: a second send, edit or
    // cancel of this id finds it in `sent_` and answers 409.
    kept_.erase(kept);
    sent_.insert(id);
  }
  const std::string chat_id = record["conversation_id"].get<std::string>();
  std::string message_id;
  std::string message_json;
  model_.change([&](std::vector<ChatConversation>& chats, std::vector<ChatUser>&) {
    auto chat = std::find_if(chats.begin(), chats.end(),
                             [&](const ChatConversation& c) { return c.id == chat_id; });
    if (chat == chats.end()) return;
    ChatMessage message;
    message.id = model_.next_message_id();
    message_id = message.id;
    // The next seq follows the higher of the last stored message and the chat's floor: last seq 12
    // with floor 10 gives 13, and an empty chat with floor 7 gives 8.
    message.seq =
        std::max(chat->messages.empty() ? 0 : chat->messages.back().seq, chat->last_seq_floor) + 1;
    message.rev = 1;
    message.sender_id = *viewer;
    message.client_msg_id = record["client_msg_id"].get<std::string>();
    message.kind = record["kind"].get<std::string>();
    // The body and the thread root may be null in a record, and `get<std::string>` would throw on
    // null, so each is copied only when it is a string.
    if (record["body"].is_string()) message.body = record["body"].get<std::string>();
    if (record["thread_root_id"].is_string()) {
      message.thread_root_id = record["thread_root_id"].get<std::string>();
    }
    model_.stamp_new(message);
    chat->sent_by(message, message.created_at);
    chat->messages.push_back(message);
    // Written inside the callback from the stored copy, while `chat` still refers to the model's
    // own data.
    message_json = model_.message_json(*chat, chat->messages.back(), *viewer);
  });
  // Still empty only when the callback found no such chat and returned early.
  if (message_json.empty()) return FakeResponse::problem(404, "conversation.not_found");
  {
    // `record` is local by now; the lock is for `next_time`, which reads and clears
    // `next_updated_at_`.
    std::lock_guard lock(mutex_);
    record["status"] = "sent";
    record["message_id"] = message_id;
    record["updated_at"] = next_time();
  }
  tell_other_sessions(request, *viewer, record.dump());
  return FakeResponse::json(200, message_json);
}

void install_scheduled_routes(FakeServer& server, ScheduledRoutes& routes) {
  server.route_pattern("POST", "v1/conversations/*/scheduled",
                       [&routes](const CapturedRequest& r) { return routes.create(r); });
  server.route_pattern("GET", "v1/conversations/*/scheduled",
                       [&routes](const CapturedRequest& r) { return routes.list(r); });
  server.route_pattern("PATCH", "v1/scheduled/*",
                       [&routes](const CapturedRequest& r) { return routes.update(r); });
  server.route_pattern("DELETE", "v1/scheduled/*",
                       [&routes](const CapturedRequest& r) { return routes.cancel(r); });
  server.route_pattern("POST", "v1/scheduled/*/send",
                       [&routes](const CapturedRequest& r) { return routes.send_now(r); });
}

}  // namespace zelto::fake
