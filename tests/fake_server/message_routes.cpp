/*
 * Answers posts of new and of scheduled messages against the chat model, with switches that let a
 * caller slow, refuse, drop or delay the answers. Both handlers pass through the same admission
 * step and the same body check before they touch anything. A new message is found or appended
 * inside one model change; the thread mark, link preview, live frames, hook and hold follow once
 * that change has returned. Scheduled posts leave the model's messages alone and are kept as JSON
 * text in the routes. The switches share one mutex, which is released before the caller's
 * callbacks run.
 */
#include "tests/fake_server/message_routes.hpp"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <optional>
#include <utility>

#include <nlohmann/json.hpp>

#include "tests/fake_server/answer_hold.hpp"
#include "tests/fake_server/link_preview_maker.hpp"

namespace zelto::fake {
namespace {

using Json = nlohmann::json;

// Checks the shape alone: 36 characters, dashes at 8, 13, 18 and 23, and hex digits of either case
// elsewhere. The UUID's version and variant digits are not looked at.
bool is_uuid_text(const Json& value) {
  if (!value.is_string()) return false;
  const std::string& text = value.get_ref<const std::string&>();
  if (text.size() != 36) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash != (text[i] == '-')) return false;
    if (!dash && !std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
  }
  return true;
}

// The parsed body, when it carries what every post needs.
std::optional<Json> post_body(const CapturedRequest& request) {
  // With exceptions turned off, malformed JSON gives a discarded value. That is no object, so it
  // takes the same nullopt path as a missing field.
  Json body = Json::parse(request.body, nullptr, false);
  if (!body.is_object() || !body.contains("client_msg_id") ||
      !is_uuid_text(body["client_msg_id"]) || !body.contains("kind") || !body["kind"].is_string()) {
    return std::nullopt;
  }
  return body;
}

// A missing key and a value of another type both give nullopt, so "thread_root_id": null posts an
// ordinary message outside any thread.
std::optional<std::string> text_of(const Json& body, const char* key) {
  const auto it = body.find(key);
  if (it == body.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

// An empty member list means the chat is open to every account, not to none.
bool member_of(const ChatConversation& chat, const std::string& user) {
  return chat.members.empty() ||
         std::any_of(chat.members.begin(), chat.members.end(),
                     [&](const ChatMember& m) { return m.user_id == user; });
}

// Pads n to twelve digits, so prefix '5' and n = 7 give "50000000-0000-4000-8000-000000000007".
// With a hex digit as prefix the result passes is_uuid_text.
std::string fresh_id(char prefix, std::uint64_t n) {
  char text[40];
  std::snprintf(text, sizeof text, "%c0000000-0000-4000-8000-%012llu", prefix,
                static_cast<unsigned long long>(n));
  return text;
}

// The attachment ids a post names, in its order.
std::vector<std::string> named_attachments(const Json& body) {
  // The single id comes first, then the list. Entries that are not strings are skipped, and an id
  // named twice is kept twice.
  std::vector<std::string> ids;
  if (const auto one = text_of(body, "attachment_id")) ids.push_back(*one);
  if (const auto many = body.find("attachment_ids"); many != body.end() && many->is_array()) {
    for (const auto& id : *many) {
      if (id.is_string()) ids.push_back(id.get<std::string>());
    }
  }
  return ids;
}

}  // namespace

void MessageRoutes::set_slow_mode(std::string conversation_id, bool on) {
  std::lock_guard lock(mutex_);
  if (on) {
    slow_chats_.insert(std::move(conversation_id));
  } else {
    slow_chats_.erase(conversation_id);
  }
}

void MessageRoutes::set_rate_limited(bool on) {
  std::lock_guard lock(mutex_);
  rate_limited_ = on;
}

void MessageRoutes::set_unreachable(bool on) {
  std::lock_guard lock(mutex_);
  unreachable_ = on;
}

void MessageRoutes::fail_next(FakeResponse response) {
  std::lock_guard lock(mutex_);
  failures_.push_back(std::move(response));
}

void MessageRoutes::hold_next(std::shared_ptr<FakeHold> hold) {
  std::lock_guard lock(mutex_);
  // There is one slot, so a second call before the next answer replaces the hold that was waiting.
  hold_ = std::move(hold);
}

void MessageRoutes::before_answer(std::function<void(const std::string&)> hook) {
  std::lock_guard lock(mutex_);
  before_answer_ = std::move(hook);
}

void MessageRoutes::attach_with(
    std::function<std::optional<std::string>(const std::string&)> record) {
  std::lock_guard lock(mutex_);
  attachment_record_ = std::move(record);
}

std::vector<std::string> MessageRoutes::scheduled() const {
  std::lock_guard lock(mutex_);
  return scheduled_;
}

// The order of the checks decides which refusal wins: unreachable, bearer, chat, right to post,
// scripted failure, slow mode, rate limit. A post refused by an earlier check leaves the scripted
// failures queued. One with an invalid body still uses one up, because the body is read after
// admission.
std::optional<std::string> MessageRoutes::admitted(const CapturedRequest& request,
                                                   FakeResponse& refusal) {
  {
    // The lock ends with this block, so the routes' mutex is not held during the model calls
    // below.
    std::lock_guard lock(mutex_);
    if (unreachable_) {
      refusal = FakeResponse::close_without_answer();
      return std::nullopt;
    }
  }
  const auto viewer = model_.bearer_user(request, refusal);
  if (!viewer) return std::nullopt;
  const std::string& chat_id = request.segments[0];
  bool found = false;
  bool may = false;
  model_.read([&](const std::vector<ChatConversation>& chats, const std::vector<ChatUser>&) {
    const auto chat = std::find_if(chats.begin(), chats.end(),
                                   [&](const ChatConversation& c) { return c.id == chat_id; });
    // A chat that does not exist and one the account is not in end in the same 404. The && also
    // keeps the end iterator from being dereferenced.
    found = chat != chats.end() && member_of(*chat, *viewer);
    may = found && may_post(*chat, *viewer);
  });
  if (!found) {
    refusal = FakeResponse::problem(404, "conversation.not_found");
    return std::nullopt;
  }
  if (!may) {
    refusal = FakeResponse::problem(403, "conversation.post_forbidden");
    return std::nullopt;
  }
  std::lock_guard lock(mutex_);
  if (!failures_.empty()) {
    refusal = std::move(failures_.front());
    failures_.pop_front();
    return std::nullopt;
  }
  if (slow_chats_.contains(chat_id)) {
    refusal = FakeResponse::problem(429, "conversation.slow_mode");
    return std::nullopt;
  }
  if (rate_limited_) {
    refusal = FakeResponse::problem(429, "rate_limited");
    return std::nullopt;
  }
  return viewer;
}

// Stores the message, or finds the one already stored under the same client_msg_id, and answers
// its JSON. `fresh` separates the two: a repeat marks no thread, makes no preview and sends no
// frames, yet it still runs the hook and takes a waiting hold.
FakeResponse MessageRoutes::post_message(const CapturedRequest& request) {
  FakeResponse refusal;
  const auto sender = admitted(request, refusal);
  if (!sender) return refusal;
  const auto body = post_body(request);
  if (!body) return FakeResponse::problem(400, "validation.invalid");

  const std::string& chat_id = request.segments[0];
  const std::string client_msg_id = (*body)["client_msg_id"].get<std::string>();
  std::function<std::optional<std::string>(const std::string&)> attachment_record;
  {
    // The callback is copied out and called without the lock. If it called back into these routes
    // under the lock, it would deadlock, as the mutex is not recursive.
    std::lock_guard lock(mutex_);
    attachment_record = attachment_record_;
  }
  // Stays empty without a record hook, and the message then gets no "attachments" entry. With a
  // hook it is an array, "[]" when the post names none.
  std::optional<Json> attachments;
  if (attachment_record) {
    attachments = Json::array();
    for (const auto& id : named_attachments(*body)) {
      const auto record = attachment_record(id);
      // Attachments are resolved before the model changes, so an unknown id leaves nothing stored.
      if (!record) return FakeResponse::problem(400, "validation.invalid");
      attachments->push_back(Json::parse(*record));
    }
  }
  std::string answer;
  std::optional<FakeResponse> refused;
  std::string stored_id;
  std::int64_t stored_seq = 0;
  std::optional<std::string> changed_root;
  bool fresh = false;
  model_.change([&](std::vector<ChatConversation>& chats, std::vector<ChatUser>&) {
    auto chat = std::find_if(chats.begin(), chats.end(),
                             [&](const ChatConversation& c) { return c.id == chat_id; });
    if (chat == chats.end()) return;
    // The lookup and the append share one change callback. The lookup also comes before the thread
    // checks, so a repeated reply does not raise its root's rev again.
    const auto stored =
        std::find_if(chat->messages.begin(), chat->messages.end(),
                     [&](const ChatMessage& m) { return m.client_msg_id == client_msg_id; });
    if (stored != chat->messages.end()) {
      answer = model_.message_json(*chat, *stored, *sender);
      return;
    }
    ChatMessage message;
    message.thread_root_id = text_of(*body, "thread_root_id");
    if (message.thread_root_id) {
      const auto root =
          std::find_if(chat->messages.begin(), chat->messages.end(),
                       [&](const ChatMessage& m) { return m.id == *message.thread_root_id; });
      if (root == chat->messages.end() || root->thread_root_id) {
        refused = FakeResponse::problem(400, "thread.root_invalid");
        return;
      }
      // The root is changed and its id copied before push_back below, which may reallocate the
      // messages and invalidate `root`.
      ++root->rev;
      changed_root = root->id;
      message.also_in_chat = body->value("also_in_chat", false);
    }
    message.id = model_.next_message_id();
    // One above the larger of the last message's seq and the chat's floor: last seq 7 with floor 9
    // gives 10, and an empty chat with floor 0 gives 1.
    message.seq =
        std::max(chat->messages.empty() ? 0 : chat->messages.back().seq, chat->last_seq_floor) + 1;
    message.rev = 1;
    message.sender_id = *sender;
    message.client_msg_id = client_msg_id;
    message.kind = (*body)["kind"].get<std::string>();
    message.body = text_of(*body, "body");
    model_.stamp_new(message);
    // Kept as JSON text, not as plain values: a string keeps its quotes, and an explicit null is
    // stored as "null".
    for (const char* key : {"reply_to_id", "reply_quote", "silent"}) {
      if (body->contains(key)) message.extra_json[key] = (*body)[key].dump();
    }
    if (attachments) message.extra_json["attachments"] = attachments->dump();
    stored_id = message.id;
    stored_seq = message.seq;
    fresh = true;
    chat->sent_by(message, message.created_at);
    chat->messages.push_back(message);
    answer = model_.message_json(*chat, chat->messages.back(), *sender);
  });
  if (refused) return std::move(*refused);
  if (fresh && changed_root) {
    // One who replies follows the thread and has read it up to the reply.
    ThreadMark mark = model_.thread_mark(*sender, *changed_root);
    mark.following = true;
    // The maximum keeps a mark that is already further on from moving back.
    mark.read_seq = std::max(mark.read_seq, stored_seq);
    model_.set_thread_mark(*sender, *changed_root, mark);
  }
  // A post without "link_preview" counts as wanting one.
  if (fresh && previews_ && body->value("link_preview", true)) {
    previews_->consider(chat_id, stored_id);
  }
  if (fresh && frames_) {
    frames_->send_message(model_, "message.created", chat_id, stored_id);
    if (changed_root) frames_->send_message(model_, "message.updated", chat_id, *changed_root);
  }
  std::function<void(const std::string&)> hook;
  std::shared_ptr<FakeHold> hold;
  {
    // The hold is taken out and serves one answer, while the hook is copied and stays set for
    // later posts.
    std::lock_guard lock(mutex_);
    hook = before_answer_;
    hold = std::exchange(hold_, nullptr);
  }
  if (hook) hook(answer);
  FakeResponse response = FakeResponse::json(200, answer);
  // The hold travels with the response instead of being waited for here, so this handler returns
  // at once.
  response.hold = std::move(hold);
  return response;
}

// Keeps a record and answers it. There is no check for repeats: the same client_msg_id posted
// twice gives two records with different ids. `send_at` has to be a string but is not parsed as a
// time, and the record's attachments are an empty list whatever the body names.
FakeResponse MessageRoutes::post_scheduled(const CapturedRequest& request) {
  FakeResponse refusal;
  if (!admitted(request, refusal)) return refusal;
  const auto body = post_body(request);
  const auto send_at = body ? text_of(*body, "send_at") : std::nullopt;
  if (!send_at) return FakeResponse::problem(400, "validation.invalid");

  const Json optional_text = nullptr;
  // Copies the field as it was sent, whatever its type, and writes null for an absent one, so the
  // record has the same keys for every post.
  const auto or_null = [&](const char* key) {
    const auto it = body->find(key);
    return it == body->end() ? optional_text : *it;
  };
  const std::string now = model_.clock().stamp();
  std::lock_guard lock(mutex_);
  // The counter is raised under the lock and before use, so the first record's id ends in
  // 000000000001.
  Json record = {{"id", fresh_id('5', ++counter_)},
                 {"conversation_id", request.segments[0]},
                 {"client_msg_id", (*body)["client_msg_id"]},
                 {"kind", (*body)["kind"]},
                 {"send_at", *send_at},
                 {"status", "pending"},
                 {"created_at", now},
                 {"updated_at", now},
                 {"silent", body->value("silent", false)},
                 {"link_preview", body->value("link_preview", true)},
                 {"thread_root_id", or_null("thread_root_id")},
                 {"reply_to_id", or_null("reply_to_id")},
                 {"message_id", nullptr},
                 {"reply_quote", or_null("reply_quote")},
                 {"failure_code", nullptr},
                 {"body", or_null("body")},
                 {"hold", false},
                 {"attachments", Json::array()}};
  scheduled_.push_back(record.dump());
  return FakeResponse::json(200, scheduled_.back());
}

void install_message_routes(FakeServer& server, MessageRoutes& routes) {
  // The part of the path matched by '*' is what the handlers read as segments[0].
  server.route_pattern("POST", "v1/conversations/*/messages",
                       [&routes](const CapturedRequest& r) { return routes.post_message(r); });
  server.route_pattern("POST", "v1/conversations/*/scheduled",
                       [&routes](const CapturedRequest& r) { return routes.post_scheduled(r); });
}

}  // namespace zelto::fake
