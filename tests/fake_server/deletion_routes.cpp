/*
 * Answers the requests that hide or delete messages, clear or remove a chat, and page through what
 * was hidden or deleted. Handlers resolve the account first, then work on the chat inside the chat
 * model's `change` or `read`, and take this class's own mutex within that for the per-chat logs.
 * Hiding and deleting append to a chat's log through `log_change`, and `changes` pages through
 * that log by rev. Hide, clear and removal also send an event, once the model's mutex is free
 * again.
 */
#include "tests/fake_server/deletion_routes.hpp"

#include <algorithm>
#include <charconv>
#include <nlohmann/json.hpp>
#include <optional>

#include "tests/fake_server/realtime_model.hpp"

namespace zelto::fake {

namespace {

using Json = nlohmann::json;

constexpr std::size_t max_ids = 100;
constexpr std::int64_t max_changes = 100;

// The pointer goes into the model's vector, so it holds only inside the running `change` callable
// and until a chat is added or erased.
ChatConversation* find_chat(std::vector<ChatConversation>& chats, const std::string& id) {
  const auto chat = std::find_if(chats.begin(), chats.end(),
                                 [&](const ChatConversation& c) { return c.id == id; });
  return chat == chats.end() ? nullptr : &*chat;
}

// The "ids" of a body, or none when the body is not {"ids": [1..100 strings]}.
std::optional<std::vector<std::string>> body_ids(const std::string& body) {
  // With exceptions turned off, malformed text gives a discarded value, which is not an object and
  // so fails the next test.
  const Json parsed = Json::parse(body, nullptr, false);
  if (!parsed.is_object() || !parsed.contains("ids") || !parsed["ids"].is_array()) {
    return std::nullopt;
  }
  std::vector<std::string> ids;
  for (const Json& id : parsed["ids"]) {
    if (!id.is_string()) return std::nullopt;
    ids.push_back(id.get<std::string>());
  }
  // One bad element or a wrong count refuses the whole body: 0 or 101 ids give none, 100 pass.
  // Duplicates are kept and count towards the limit.
  if (ids.empty() || ids.size() > max_ids) return std::nullopt;
  return ids;
}

std::int64_t newest_seq(const ChatConversation& chat) {
  // Starting from the floor keeps the result right when the newest messages are no longer stored:
  // floor 12 with stored seqs up to 9 gives 12.
  std::int64_t newest = chat.last_seq_floor;
  for (const ChatMessage& message : chat.messages) newest = std::max(newest, message.seq);
  return newest;
}

std::int64_t number_or(std::optional<std::string_view> text, std::int64_t fallback) {
  if (!text) return fallback;
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
  // The whole text must be a number that fits: "12x", an empty text and an overflowing value all
  // give the fallback. A negative number is accepted.
  if (error != std::errc() || end != text->data() + text->size()) return fallback;
  return value;
}

FakeResponse not_found() { return FakeResponse::problem(404, "conversation.not_found"); }
FakeResponse invalid() { return FakeResponse::problem(400, "validation.invalid"); }

}  // namespace

// Gives the change a rev above both the log's last entry and every message's rev, so the log stays
// in strictly rising order, which `changes` relies on. With a log ending at 7 and a message at rev
// 9 the new rev is 10, and the next change gets 11. Callers hold the model's mutex (through
// `change`) and then `mutex_`; keep that order, since the reverse could deadlock.
std::int64_t DeletionRoutes::log_change(ChatConversation& chat, std::string message_id,
                                        bool hidden) {
  std::vector<Change>& log = logs_[chat.id];
  std::int64_t rev = log.empty() ? 0 : log.back().rev;
  for (const ChatMessage& message : chat.messages) rev = std::max(rev, message.rev);
  ++rev;
  log.push_back({rev, std::move(message_id), hidden});
  // Written through `extra_json`, so the chat's list row and details both carry the newest rev as
  // `last_rev`.
  chat.extra_json["last_rev"] = std::to_string(rev);
  return rev;
}

void DeletionRoutes::tell_other_sessions(const CapturedRequest& request, const std::string& user_id,
                                         const std::string& type,
                                         const std::string& data_json) const {
  // Without `frames_` the event is dropped, and the request is still answered as usual.
  if (frames_) frames_->send(request, user_id, type, data_json);
}

namespace {

std::string hidden_data(const std::string& conversation_id, const std::vector<std::string>& ids) {
  return Json{{"conversation_id", conversation_id}, {"message_ids", ids}}.dump();
}

}  // namespace

// Hides messages as if another session had done it: the log grows as in `hide`, but the frame is
// returned for the caller to deliver instead of being sent. An unknown chat logs nothing, yet the
// frame still comes back.
std::string DeletionRoutes::hide_elsewhere(const std::string& conversation_id,
                                           const std::vector<std::string>& ids) {
  model_.change([&](std::vector<ChatConversation>& chats, std::vector<ChatUser>&) {
    ChatConversation* chat = find_chat(chats, conversation_id);
    if (!chat) return;
    std::lock_guard lock(mutex_);
    for (const std::string& id : ids) log_change(*chat, id, true);
  });
  return realtime_event_frame("messages.hidden", hidden_data(conversation_id, ids));
}

FakeResponse DeletionRoutes::hide(const CapturedRequest& request) {
  FakeResponse refusal;
  const auto viewer = model_.bearer_user(request, refusal);
  if (!viewer) return refusal;
  const auto ids = body_ids(request.body);
  if (!ids) return invalid();
  const std::string& chat_id = request.segments[0];
  bool found = false;
  model_.change([&](std::vector<ChatConversation>& chats, std::vector<ChatUser>&) {
    ChatConversation* chat = find_chat(chats, chat_id);
    if (!chat) return;
    found = true;
    std::lock_guard lock(mutex_);
    // Hiding leaves the message itself untouched and needs no stored message with that id; each
    // id, repeated ones included, gets its own rev.
    for (const std::string& id : *ids) log_change(*chat, id, true);
  });
  if (!found) return not_found();
  // Sent after `change` has returned, because its callable may use little of the model while the
  // mutex is held.
  tell_other_sessions(request, *viewer, "messages.hidden", hidden_data(chat_id, *ids));
  return FakeResponse::json(200, Json{{"hidden_ids", *ids}}.dump());
}

FakeResponse DeletionRoutes::clear(const CapturedRequest& request) {
  FakeResponse refusal;
  const auto viewer = model_.bearer_user(request, refusal);
  if (!viewer) return refusal;
  const Json body = Json::parse(request.body, nullptr, false);
  // `for_both` must be present and a boolean; its value is passed on in the event as
  // `for_everyone`.
  if (!body.is_object() || !body.contains("for_both") || !body["for_both"].is_boolean()) {
    return invalid();
  }
  const std::string& chat_id = request.segments[0];
  std::optional<std::int64_t> cleared;
  model_.change([&](std::vector<ChatConversation>& chats, std::vector<ChatUser>&) {
    ChatConversation* chat = find_chat(chats, chat_id);
    if (!chat) return;
    // The maximum keeps the mark from moving backwards, so clearing an already cleared chat with
    // no newer message answers the same seq again.
    chat->cleared_seq = std::max(chat->cleared_seq, newest_seq(*chat));
    chat->unread_count = 0;
    cleared = chat->cleared_seq;
  });
  if (!cleared) return not_found();
  tell_other_sessions(request, *viewer, "conversation.cleared",
                      Json{{"conversation_id", chat_id},
                           {"cleared_seq", *cleared},
                           {"by_user_id", *viewer},
                           {"for_everyone", body["for_both"].get<bool>()}}
                          .dump());
  return FakeResponse::json(200, Json{{"cleared_seq", *cleared}}.dump());
}

FakeResponse DeletionRoutes::remove_chat(const CapturedRequest& request) {
  FakeResponse refusal;
  const auto viewer = model_.bearer_user(request, refusal);
  if (!viewer) return refusal;
  const std::string& chat_id = request.segments[0];
  std::optional<FakeResponse> answer;
  model_.change([&](std::vector<ChatConversation>& chats, std::vector<ChatUser>&) {
    ChatConversation* chat = find_chat(chats, chat_id);
    if (!chat) {
      answer = not_found();
    } else if (chat->kind != "group") {
      answer = FakeResponse::problem(400, "conversation.delete_group_only");
    } else {
      // Erasing shifts the vector's elements, so `chat` must not be used after this line. The
      // comparison uses the request's id, which does not live in the vector.
      std::erase_if(chats, [&](const ChatConversation& c) { return c.id == chat_id; });
    }
  });
  // An answer set in the callable is a refusal; none means the chat was removed.
  if (answer) return std::move(*answer);
  tell_other_sessions(
      request, *viewer, "conversation.updated",
      Json{{"conversation_id", chat_id}, {"removed", true}, {"deleted", true}}.dump());
  return FakeResponse::empty(204);
}

// Deletes what it finds and reports on each id in the order given, so one unknown id does not stop
// the rest. Call it inside `change` and without `mutex_` held, as it takes that itself.
Json DeletionRoutes::delete_messages(ChatConversation& chat, const std::vector<std::string>& ids) {
  Json items = Json::array();
  std::lock_guard lock(mutex_);
  for (const std::string& id : ids) {
    const auto message = std::find_if(chat.messages.begin(), chat.messages.end(),
                                      [&](const ChatMessage& m) { return m.id == id; });
    if (message == chat.messages.end()) {
      items.push_back({{"id", id}, {"deleted", false}, {"code", "message.not_found"}});
      continue;
    }
    // The message stays in the chat as a record without a body, so `changes` can still deliver it
    // with its `deleted_at`.
    message->body.reset();
    message->deleted_at = model_.clock().stamp();
    // The message takes the rev of its log entry, so the new rev is above its old one and clients
    // can tell the deleted state is newer.
    message->rev = log_change(chat, id, false);
    items.push_back({{"id", id}, {"deleted", true}});
  }
  return items;
}

// Deletes like `delete_many`, but with no request behind it; the per-id results are dropped and an
// unknown chat is ignored.
void DeletionRoutes::delete_elsewhere(const std::string& conversation_id,
                                      const std::vector<std::string>& ids) {
  model_.change([&](std::vector<ChatConversation>& chats, std::vector<ChatUser>&) {
    if (ChatConversation* chat = find_chat(chats, conversation_id)) delete_messages(*chat, ids);
  });
}

FakeResponse DeletionRoutes::delete_many(const CapturedRequest& request) {
  FakeResponse refusal;
  if (!model_.bearer_user(request, refusal)) return refusal;
  const auto ids = body_ids(request.body);
  if (!ids) return invalid();
  const std::string& chat_id = request.segments[0];
  std::optional<Json> items;
  model_.change([&](std::vector<ChatConversation>& chats, std::vector<ChatUser>&) {
    if (ChatConversation* chat = find_chat(chats, chat_id)) items = delete_messages(*chat, *ids);
  });
  if (!items) return not_found();
  return FakeResponse::json(200, Json{{"items", *items}}.dump());
}

FakeResponse DeletionRoutes::changes(const CapturedRequest& request) {
  FakeResponse refusal;
  if (!model_.bearer_user(request, refusal)) return refusal;
  const std::string& chat_id = request.segments[0];
  const std::int64_t after_rev = number_or(request.query_value("after_rev"), 0);
  // Out-of-range limits are pulled in, not refused: 0 becomes 1 and 500 becomes 100.
  const std::int64_t limit = std::clamp<std::int64_t>(
      number_or(request.query_value("limit"), max_changes), 1, max_changes);
  std::optional<Json> page;
  model_.read([&](const std::vector<ChatConversation>& chats, const std::vector<ChatUser>&) {
    const auto chat = std::find_if(chats.begin(), chats.end(),
                                   [&](const ChatConversation& c) { return c.id == chat_id; });
    if (chat == chats.end()) return;
    std::lock_guard lock(mutex_);
    const std::vector<Change>& log = logs_[chat_id];
    Json items = Json::array();
    Json hidden = Json::array();
    // Starting from the caller's own position means an empty page hands the same `after_rev` back,
    // not 0.
    std::int64_t last_rev = after_rev;
    std::int64_t taken = 0;
    bool has_more = false;
    for (const Change& change : log) {
      if (change.rev <= after_rev) continue;
      // Tested before taking an entry, so `has_more` is set only when a further one exists. With
      // revs 4, 5, 6, `after_rev` 4 and limit 1, rev 5 is taken, rev 6 sets `has_more`, and
      // `last_rev` is 5, the next `after_rev`.
      if (taken == limit) {
        has_more = true;
        break;
      }
      ++taken;
      last_rev = change.rev;
      if (change.hidden) {
        hidden.push_back(change.message_id);
        continue;
      }
      // The message is written as it is now, not as it was at that rev. An entry whose message is
      // no longer stored adds no item but still counts towards the limit and moves `last_rev`.
      for (const ChatMessage& message : chat->messages) {
        if (message.id == change.message_id) {
          items.push_back(Json::parse(model_.message_json(chat_id, message)));
        }
      }
    }
    page = Json{
        {"items", items}, {"has_more", has_more}, {"last_rev", last_rev}, {"hidden_ids", hidden}};
  });
  if (!page) return not_found();
  return FakeResponse::json(200, page->dump());
}

// The handlers keep a reference to `routes`, which must outlive the server's use of them. The `*`
// part of each path reaches them as `segments[0]`, the chat's id.
void install_deletion_routes(FakeServer& server, DeletionRoutes& routes) {
  server.route_pattern("POST", "v1/conversations/*/messages/hide",
                       [&routes](const CapturedRequest& r) { return routes.hide(r); });
  server.route_pattern("POST", "v1/conversations/*/clear",
                       [&routes](const CapturedRequest& r) { return routes.clear(r); });
  server.route_pattern("DELETE", "v1/conversations/*",
                       [&routes](const CapturedRequest& r) { return routes.remove_chat(r); });
  server.route_pattern("POST", "v1/conversations/*/messages/delete",
                       [&routes](const CapturedRequest& r) { return routes.delete_many(r); });
  server.route_pattern("GET", "v1/conversations/*/changes",
                       [&routes](const CapturedRequest& r) { return routes.changes(r); });
}

}  // namespace zelto::fake
