/*
 * Serves actions on single messages, forwarding, drafts and per-user chat settings on top of the
 * ChatModel. edit, remove, react and pin share change_message, which finds the message, checks the
 * caller, applies a lambda and raises the revision. It also hands out the chat's id, which
 * tell_members uses to announce the change once the model call is over. Handlers finish with held,
 * which may attach a FakeHold queued by hold_next to the answer; by then the change is already
 * made and announced.
 */
#include "tests/fake_server/message_action_routes.hpp"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <nlohmann/json.hpp>

namespace zelto::fake {

namespace {

using Json = nlohmann::json;

// Inclusive: 100 items pass, 101 answer "forward.count".
constexpr std::size_t forward_max_items = 100;

// Drops one leading slash, so "/v1/messages/x" and "v1/messages/x" give the same key. Paths given
// to hold_next must be in the form without the slash.
std::string route_of(const CapturedRequest& request) {
  return request.path.empty() || request.path[0] != '/' ? request.path : request.path.substr(1);
}

// Keeps the key in the answer with a null value when nothing is set, instead of leaving it out.
Json optional_text(const std::optional<std::string>& value) {
  return value ? Json(*value) : Json(nullptr);
}

// True for an empty text as well, since all_of holds on an empty range. The range from tab to
// carriage return covers codes 9 to 13; spaces outside ASCII count as text.
bool blank(const std::string& text) {
  return std::all_of(text.begin(), text.end(),
                     [](unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); });
}

// Both pointers are set or both are null. They point into the model's vectors and are good only
// inside the callback that found them.
struct Found {
  ChatConversation* chat = nullptr;
  ChatMessage* message = nullptr;
};

// Searches every chat, because the message routes carry no chat id.
Found find_message(std::vector<ChatConversation>& chats, const std::string& id) {
  for (ChatConversation& chat : chats) {
    for (ChatMessage& message : chat.messages) {
      if (message.id == id) return {&chat, &message};
    }
  }
  return {};
}

// Null when no chat matches; valid only while `chats` is not resized.
ChatConversation* find_chat(std::vector<ChatConversation>& chats, const std::string& id) {
  const auto chat = std::find_if(chats.begin(), chats.end(),
                                 [&](const ChatConversation& c) { return c.id == id; });
  return chat == chats.end() ? nullptr : &*chat;
}

// The values of extra_json are JSON texts, not plain strings, so writers store dump() output: a
// user id has to be kept with its quotes or the parse here would throw.
Json extra(const ChatMessage& message, const std::string& key, Json fallback) {
  const auto value = message.extra_json.find(key);
  return value == message.extra_json.end() ? fallback : Json::parse(value->second);
}

// One message changed by `change` under the model's lock; the answer is the changed message,
// or the refusal `change` gave.
using MessageChange = std::function<std::optional<FakeResponse>(ChatMessage&, const std::string&)>;

}  // namespace

// Holds for one path queue up: the first goes to the next answer on that path, the second to the
// one after.
void MessageActionRoutes::hold_next(std::string path, std::shared_ptr<FakeHold> hold) {
  std::lock_guard lock(mutex_);
  holds_[std::move(path)].push_back(std::move(hold));
}

// A missing thread root becomes the same key that draft uses for a body without a thread. Both
// places must agree or the draft is not found.
std::optional<std::string> MessageActionRoutes::stored_draft(
    const std::string& account, const std::string& conversation_id,
    const std::optional<std::string>& thread_root_id) const {
  return model_.draft(account, conversation_id, thread_root_id.value_or(""));
}

// Does nothing without frames or without a chat id. change_message sets the id only on success, so
// handlers can call this after a refusal too.
void MessageActionRoutes::tell_members(const std::string& type,
                                       const std::optional<std::string>& conversation_id,
                                       const std::string& message_id) const {
  if (frames_ && conversation_id) frames_->send_message(model_, type, *conversation_id, message_id);
}

// Takes at most one hold from the queue. The key has no method in it, so a hold on v1/messages/x
// catches an edit or a delete, whichever comes first. Refusals from change_message pass through
// here as well, but a handler's early returns do not, and they leave the queue untouched.
FakeResponse MessageActionRoutes::held(const CapturedRequest& request, FakeResponse response) {
  std::lock_guard lock(mutex_);
  auto holds = holds_.find(route_of(request));
  if (holds != holds_.end() && !holds->second.empty()) {
    response.hold = holds->second.front();
    holds->second.erase(holds->second.begin());
  }
  return response;
}

namespace {

// `changed_in` names the message's chat when the change was made.
FakeResponse change_message(ChatModel& model, const CapturedRequest& request,
                            const MessageChange& change, bool answer_message,
                            std::optional<std::string>& changed_in) {
  // The checks run in this order: bearer, message and membership, then the rules in `change`.
  // `changed_in` stays empty unless all of them pass.
  FakeResponse refusal;
  const auto viewer = model.bearer_user(request, refusal);
  if (!viewer) return refusal;
  std::optional<FakeResponse> answer;
  model.change([&](std::vector<ChatConversation>& chats, std::vector<ChatUser>&) {
    const Found found = find_message(chats, request.segments[0]);
    // A chat with an empty member list is open to any signed-in user.
    const bool member =
        found.chat && (found.chat->members.empty() ||
                       std::any_of(found.chat->members.begin(), found.chat->members.end(),
                                   [&](const ChatMember& m) { return m.user_id == *viewer; }));
    // Someone outside the chat gets the same 404 as for an unknown message.
    if (!found.message || !member) {
      answer = FakeResponse::problem(404, "message.not_found");
      return;
    }
    // Returns before the revision is raised. Edits already made by `change` would stay, so it must
    // refuse before it writes.
    if (auto refused = change(*found.message, *viewer)) {
      answer = std::move(*refused);
      return;
    }
    // Raised before the message is written out, so the answer reflects the new revision. It rises
    // for each accepted request, even one that changes nothing, such as taking away a reaction
    // that was not there.
    ++found.message->rev;
    // Copied out as text, because the pointers in `found` must not be used after the callback.
    changed_in = found.chat->id;
    answer = answer_message
                 ? FakeResponse::json(200, model.message_json(*found.chat, *found.message, *viewer))
                 : FakeResponse::empty(204);
  });
  return std::move(*answer);
}

}  // namespace

// The body is checked before the bearer, so a malformed request answers 400 whoever sends it.
FakeResponse MessageActionRoutes::edit(const CapturedRequest& request) {
  const Json body = Json::parse(request.body, nullptr, false);
  if (!body.is_object() || !body.contains("body") || !body["body"].is_string()) {
    return FakeResponse::problem(400, "validation.invalid");
  }
  const std::string text = body["body"].get<std::string>();
  // Read once before the model is entered: the deadline is compared with this moment, not with the
  // later edited_at stamp.
  const ServerTime now = model_.clock().now();
  std::optional<std::string> changed_in;
  FakeResponse answer = change_message(
      model_, request,
      [&](ChatMessage& message, const std::string& viewer) -> std::optional<FakeResponse> {
        if (message.sender_id != viewer) return FakeResponse::problem(403, "message.not_own");
        if (message.deleted_at) return FakeResponse::problem(409, "message.deleted");
        // Without an editable_until, or when server_time_read gives no value for it, the edit has
        // no deadline.
        const auto until =
            message.editable_until ? server_time_read(*message.editable_until) : std::nullopt;
        // Strictly later: an edit at exactly the deadline still goes through.
        if (until && now > *until) return FakeResponse::problem(403, "message.edit_window_expired");
        message.body = text;
        message.edited_at = model_.clock().stamp();
        return std::nullopt;
      },
      true, changed_in);
  // Sent after the model call has returned and before the answer can be held, so members may hear
  // of the edit while the sender still waits.
  tell_members("message.updated", changed_in, request.segments[0]);
  return held(request, std::move(answer));
}

// The message stays in the chat with its id and seq; only its content goes. The deleted_at set
// here is what makes a later edit answer 409. Deleting twice succeeds again and renews the time.
FakeResponse MessageActionRoutes::remove(const CapturedRequest& request) {
  std::optional<std::string> changed_in;
  FakeResponse answer = change_message(
      model_, request,
      [&](ChatMessage& message, const std::string& viewer) -> std::optional<FakeResponse> {
        if (message.sender_id != viewer) return FakeResponse::problem(403, "message.not_own");
        message.body.reset();
        // The edit deadline goes with the body, as a deleted message can't be edited.
        message.editable_until.reset();
        message.deleted_at = model_.clock().stamp();
        message.extra_json["deleted_by"] = Json(viewer).dump();
        return std::nullopt;
      },
      false, changed_in);
  // Announced as an update, not a removal, because the message is still in the list.
  tell_members("message.updated", changed_in, request.segments[0]);
  return held(request, std::move(answer));
}

// PUT adds the caller's reaction and DELETE takes it away. Any member may react, not just the
// sender.
FakeResponse MessageActionRoutes::react(const CapturedRequest& request) {
  const std::string emoji = request.segments.at(1);
  const bool on = request.method == "PUT";
  std::optional<std::string> changed_in;
  FakeResponse answer = change_message(
      model_, request,
      [&](ChatMessage& message, const std::string& viewer) -> std::optional<FakeResponse> {
        // A parsed copy: nothing reaches the message until the dump at the end of the lambda.
        Json reactions = extra(message, "reactions", Json::array());
        auto entry = std::find_if(reactions.begin(), reactions.end(),
                                  [&](const Json& r) { return r["emoji"] == emoji; });
        // The new entry starts with count 0 and the code below adds the caller. `entry` is set
        // again because push_back may invalidate iterators. A DELETE for an emoji nobody used
        // skips both blocks.
        if (entry == reactions.end() && on) {
          reactions.push_back({{"emoji", emoji}, {"count", 0}, {"user_ids", Json::array()}});
          entry = std::prev(reactions.end());
        }
        // The list is rebuilt without the caller, who is then appended when reacting, so a
        // repeated PUT doesn't count twice. From [a, b], a PUT by a gives [b, a] with count 2, and
        // a DELETE by a gives [b] with count 1.
        if (entry != reactions.end()) {
          Json& ids = (*entry)["user_ids"];
          Json kept = Json::array();
          for (const Json& id : ids) {
            if (id != viewer) kept.push_back(id);
          }
          if (on) kept.push_back(viewer);
          ids = kept;
          (*entry)["count"] = kept.size();
          // An emoji without users is dropped rather than kept at 0. This has to come last, since
          // `ids` refers into the entry.
          if (kept.empty()) reactions.erase(entry);
        }
        message.extra_json["reactions"] = reactions.dump();
        return std::nullopt;
      },
      true, changed_in);
  tell_members("message.updated", changed_in, request.segments[0]);
  return held(request, std::move(answer));
}

// Any member may pin or unpin. Pinning again replaces both the time and the user.
FakeResponse MessageActionRoutes::pin(const CapturedRequest& request) {
  const bool on = request.method == "PUT";
  std::optional<std::string> changed_in;
  FakeResponse answer = change_message(
      model_, request,
      [&](ChatMessage& message, const std::string& viewer) -> std::optional<FakeResponse> {
        // Unpinning stores the JSON text null instead of erasing the key, so the key stays present
        // with a null value.
        message.extra_json["pinned_at"] = on ? Json(model_.clock().stamp()).dump() : "null";
        message.extra_json["pinned_by"] = on ? Json(viewer).dump() : "null";
        return std::nullopt;
      },
      true, changed_in);
  tell_members("message.updated", changed_in, request.segments[0]);
  return held(request, std::move(answer));
}

// Copies up to 100 messages into one chat, all or none. The copies are built in a first pass, and
// a missing source there refuses the whole request before anything is stored.
FakeResponse MessageActionRoutes::forward(const CapturedRequest& request) {
  FakeResponse refusal;
  const auto viewer = model_.bearer_user(request, refusal);
  if (!viewer) return refusal;
  const Json body = Json::parse(request.body, nullptr, false);
  if (!body.is_object() || !body.contains("items") || !body["items"].is_array()) {
    return FakeResponse::problem(400, "validation.invalid");
  }
  const Json& items = body["items"];
  if (items.empty() || items.size() > forward_max_items) {
    return FakeResponse::problem(400, "forward.count");
  }
  std::optional<FakeResponse> answer;
  // Ids of the stored copies, kept for the frames sent after the model call. It stays empty on a
  // refusal, so no frame goes out then.
  std::vector<std::string> created;
  model_.change([&](std::vector<ChatConversation>& chats, std::vector<ChatUser>&) {
    ChatConversation* target = find_chat(chats, request.segments[0]);
    const bool member =
        target && (target->members.empty() ||
                   std::any_of(target->members.begin(), target->members.end(),
                               [&](const ChatMember& m) { return m.user_id == *viewer; }));
    if (!member) {
      answer = FakeResponse::problem(404, "conversation.not_found");
      return;
    }
    if (!may_post(*target, *viewer)) {
      answer = FakeResponse::problem(403, "conversation.post_forbidden");
      return;
    }
    std::vector<ChatMessage> copies;
    // Numbering goes on from the larger of the floor and the last message's seq. With a floor of
    // 10 and a last seq of 7 the copies get 11, 12 and so on; an empty chat starts right after the
    // floor.
    std::int64_t seq = target->last_seq_floor;
    if (!target->messages.empty()) seq = std::max(seq, target->messages.back().seq);
    for (std::size_t i = 0; i < items.size(); ++i) {
      const Found source = find_message(chats, items[i].value("message_id", ""));
      if (!source.message) {
        answer = FakeResponse::problem(404, "message.not_found");
        return;
      }
      // A message of its own, with a new id, the caller as sender and revision 1. Only kind and
      // body are taken over, so reactions and pins stay behind. forwarded_from names the message
      // copied here, even if that one was itself forwarded.
      ChatMessage copy;
      copy.id = model_.next_message_id();
      copy.seq = ++seq;
      copy.sender_id = *viewer;
      copy.client_msg_id = items[i].value("client_msg_id", "");
      copy.rev = 1;
      copy.kind = source.message->kind;
      copy.body = source.message->body;
      model_.stamp_new(copy);
      copy.extra_json["forwarded_from"] = Json{
          {"sender_id", source.message->sender_id},
          {"message_id", source.message->id},
          {"sent_at",
           source.message->created_at}}.dump();
      // One flag in the request applies to all its copies.
      copy.extra_json["silent"] = body.value("silent", false) ? "true" : "false";
      copies.push_back(std::move(copy));
    }
    Json written = Json::array();
    // The second pass can no longer refuse. Each copy is written out and its id noted before
    // std::move empties it into the chat.
    for (ChatMessage& copy : copies) {
      target->sent_by(copy, copy.created_at);
      written.push_back(Json::parse(model_.message_json(*target, copy, *viewer)));
      created.push_back(copy.id);
      target->messages.push_back(std::move(copy));
    }
    answer = FakeResponse::json(200, Json{{"items", written}}.dump());
  });
  for (const std::string& id : created) tell_members("message.created", request.segments[0], id);
  return held(request, std::move(*answer));
}

// Stores or clears the caller's draft for a chat or one of its threads.
FakeResponse MessageActionRoutes::draft(const CapturedRequest& request) {
  FakeResponse refusal;
  const auto viewer = model_.bearer_user(request, refusal);
  if (!viewer) return refusal;
  const Json body = Json::parse(request.body, nullptr, false);
  if (!body.is_object() || !body.contains("text") || !body["text"].is_string()) {
    return FakeResponse::problem(400, "validation.invalid");
  }
  const std::string chat_id = request.segments[0];
  // A missing key and an explicit null are treated alike here.
  const Json thread = body.value("thread_root_id", Json(nullptr));
  const Json reply = body.value("reply_to_id", Json(nullptr));
  const std::string text = body["text"].get<std::string>();
  // Blank text still makes a draft when it replies to a message: "  " with a reply is stored,
  // while "  " without one clears.
  const bool empty = blank(text) && reply.is_null();

  bool known = false;
  model_.read([&](const std::vector<ChatConversation>& chats, const std::vector<ChatUser>&) {
    const auto chat = std::find_if(chats.begin(), chats.end(),
                                   [&](const ChatConversation& c) { return c.id == chat_id; });
    known = chat != chats.end() &&
            (chat->members.empty() ||
             std::any_of(chat->members.begin(), chat->members.end(),
                         [&](const ChatMember& m) { return m.user_id == *viewer; }));
  });
  if (!known) return FakeResponse::problem(404, "conversation.not_found");
  // Left unset for an empty draft: the frame then carries a null draft and the answer is 204
  // instead of 200.
  std::optional<std::string> stored;
  if (!empty) {
    stored = Json{{"thread_root_id", thread},
                  {"text", text},
                  {"reply_to_id", reply},
                  {"reply_quote", body.value("reply_quote", Json(nullptr))},
                  {"updated_at", model_.clock().stamp()}}
                 .dump();
  }
  const std::string thread_key = thread.is_string() ? thread.get<std::string>() : std::string();
  model_.set_draft(*viewer, chat_id, thread_key, stored);
  if (frames_) {
    const auto session = model_.session_of(request);
    frames_->send(request, *viewer, "draft.updated",
                  Json{{"conversation_id", chat_id},
                       {"thread_root_id", thread},
                       {"draft", stored ? Json::parse(*stored) : Json(nullptr)},
                       {"session_id", session.value_or("")}}
                      .dump());
  }
  return held(request, stored ? FakeResponse::json(200, *stored) : FakeResponse::empty(204));
}

// sound, mention_alerts and pinned must all be given. Leaving out muted_until is not a way to keep
// it: anything but a string there ends the mute.
FakeResponse MessageActionRoutes::settings(const CapturedRequest& request) {
  FakeResponse refusal;
  const auto viewer = model_.bearer_user(request, refusal);
  if (!viewer) return refusal;
  const Json body = Json::parse(request.body, nullptr, false);
  if (!body.is_object() || !body.contains("sound") || !body["sound"].is_string() ||
      !body.contains("mention_alerts") || !body["mention_alerts"].is_boolean() ||
      !body.contains("pinned") || !body["pinned"].is_boolean()) {
    return FakeResponse::problem(400, "validation.invalid");
  }
  const std::string when = model_.clock().stamp();
  std::optional<FakeResponse> answer;
  Json written;
  model_.change([&](std::vector<ChatConversation>& chats, std::vector<ChatUser>&) {
    ChatConversation* chat = find_chat(chats, request.segments[0]);
    if (!chat) {
      answer = FakeResponse::problem(404, "conversation.not_found");
      return;
    }
    ChatRowSettings& s = chat->own_settings(*viewer);
    const Json until = body.value("muted_until", Json(nullptr));
    s.muted_until =
        until.is_string() ? std::optional<std::string>(until.get<std::string>()) : std::nullopt;
    s.sound = body["sound"].get<std::string>();
    s.mention_alerts = body["mention_alerts"].get<bool>();
    // Unpinning clears both time and position. Pinning a chat that is already pinned keeps its
    // time, so saving other settings doesn't alter the pin.
    if (!body["pinned"].get<bool>()) {
      s.pinned_at.reset();
      s.pinned_position.reset();
    } else if (!s.pinned_at) {
      s.pinned_at = when;
    }
    // archived_at and marked_unread are reported as they stand; this request does not change them.
    written = {{"muted_until", optional_text(s.muted_until)},
               {"sound", s.sound},
               {"mention_alerts", s.mention_alerts},
               {"pinned_at", optional_text(s.pinned_at)},
               {"pinned_position", s.pinned_position ? Json(*s.pinned_position) : Json(nullptr)},
               {"archived_at", optional_text(s.archived_at)},
               {"marked_unread", s.marked_unread}};
    answer = FakeResponse::json(200, written.dump());
  });
  // Only on success, since `written` is still null after a refusal. The status is read here
  // because the answer is moved away just below.
  if (frames_ && answer->status == 200) {
    frames_->send(request, *viewer, "conversation.settings",
                  Json{{"conversation_id", request.segments[0]}, {"settings", written}}.dump());
  }
  return held(request, std::move(*answer));
}

// Where a path has both PUT and DELETE for one handler, the handler itself reads the method to
// tell on from off.
void install_message_action_routes(FakeServer& server, MessageActionRoutes& routes) {
  auto on = [&](std::string method, std::string pattern,
                FakeResponse (MessageActionRoutes::*handler)(const CapturedRequest&)) {
    // The stored closure keeps the handler by value and refers to `routes`, so it doesn't depend
    // on `on`, which ends with this function.
    server.route_pattern(
        std::move(method), std::move(pattern),
        [&routes, handler](const CapturedRequest& r) { return (routes.*handler)(r); });
  };
  on("PATCH", "v1/messages/*", &MessageActionRoutes::edit);
  on("DELETE", "v1/messages/*", &MessageActionRoutes::remove);
  on("PUT", "v1/messages/*/reactions/*", &MessageActionRoutes::react);
  on("DELETE", "v1/messages/*/reactions/*", &MessageActionRoutes::react);
  on("PUT", "v1/messages/*/pin", &MessageActionRoutes::pin);
  on("DELETE", "v1/messages/*/pin", &MessageActionRoutes::pin);
  on("POST", "v1/conversations/*/forward", &MessageActionRoutes::forward);
  on("PUT", "v1/conversations/*/draft", &MessageActionRoutes::draft);
  on("PUT", "v1/conversations/*/settings", &MessageActionRoutes::settings);
}

}  // namespace zelto::fake
