/*
 * Holds chats, users, drafts and thread marks in memory and answers the chat list, chat details,
 * history pages and user search as the signed-in viewer sees them. A handler takes a scripted
 * failure under the lock, lets go of it while the bearer token is checked with the sign-in model,
 * then locks again to read the state and write JSON. The private lookup and JSON helpers take no
 * lock themselves and count on the caller holding it. Messages must stay in seq order, because
 * paging, thread summaries and the last message of a row depend on it.
 */
#include "tests/fake_server/chat_model.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <nlohmann/json.hpp>

namespace zelto::fake {

namespace {

using Json = nlohmann::ordered_json;

Json optional_text(const std::optional<std::string>& value) {
  return value ? Json(*value) : Json(nullptr);
}

// Values are JSON texts: `5` becomes a number and `{"a":1}` an object, while text that does not
// parse is kept as a plain string. Callers run this after writing the default fields, so an extra
// with the same key replaces the default.
void put_extra(Json& object, const std::map<std::string, std::string>& extra) {
  for (const auto& [key, text] : extra) {
    Json value = Json::parse(text, nullptr, false);
    object[key] = value.is_discarded() ? Json(text) : std::move(value);
  }
}

// Leading slashes are dropped here and in fail_next alike; otherwise a scripted failure would not
// be found for its request. The method is not part of the key.
std::string request_key(const CapturedRequest& request) {
  std::string_view path = request.path;
  while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  return std::string(path);
}

std::string lower_ascii(std::string_view text) {
  std::string lower(text);
  // The cast to unsigned char is needed because tolower is undefined for negative char values,
  // which bytes of UTF-8 text can be.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

// The whole text must be one number: an empty text, "12x", "+5" and a value too large for Int all
// give nothing.
template <class Int>
std::optional<Int> parse_integer(std::string_view text) {
  Int value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

// The `limit` query parameter: absent gives the default, out of range is clamped, text that is
// not a number refuses the request.
std::optional<std::uint32_t> read_limit(const CapturedRequest& request, std::uint32_t fallback) {
  const auto text = request.query_value("limit");
  if (!text) return fallback;
  const auto value = parse_integer<std::int64_t>(*text);
  if (!value) return std::nullopt;
  // Clamping happens while the value is still signed, so a limit of -5 becomes 1 instead of
  // wrapping to a huge number in the cast.
  return static_cast<std::uint32_t>(std::clamp<std::int64_t>(*value, 1, ChatModel::max_page_limit));
}

// The newest seq of the chat's history; a thread's own replies are not part of it.
std::int64_t newest_seq(const ChatConversation& conversation) {
  // The floor lets a chat claim a higher seq than its messages show: with a floor of 40 and
  // messages up to 30 the answer is 40. An empty chat answers its floor.
  std::int64_t newest = conversation.last_seq_floor;
  for (const auto& message : conversation.messages) {
    if (ChatConversation::in_history(message)) newest = std::max(newest, message.seq);
  }
  return newest;
}

Json settings_json(const ChatRowSettings& s) {
  return {{"muted_until", optional_text(s.muted_until)},
          {"sound", s.sound},
          {"mention_alerts", s.mention_alerts},
          {"pinned_at", optional_text(s.pinned_at)},
          {"pinned_position", s.pinned_position ? Json(*s.pinned_position) : Json(nullptr)},
          {"archived_at", optional_text(s.archived_at)},
          {"marked_unread", s.marked_unread}};
}

// A channel's `can_post` as the viewer sees it, when the chat's channel record says who may post.
void put_can_post(Json& object, const ChatConversation& conversation, const std::string& viewer) {
  // Extras may leave the channel null or absent, and then there is nothing to fill in. Where there
  // is a record, a can_post already in it is overwritten with the viewer's own answer.
  auto channel = object.find("channel");
  if (channel == object.end() || !channel->is_object() || viewer.empty()) return;
  (*channel)["can_post"] = may_post(conversation, viewer);
}

// Counts thread replies too, unlike newest_seq, since a change to a reply also carries a rev. A
// chat without messages gives 0.
std::int64_t newest_rev(const ChatConversation& conversation) {
  std::int64_t newest = 0;
  for (const auto& message : conversation.messages) newest = std::max(newest, message.rev);
  return newest;
}

// A chat with an empty member list is shown to everybody; with members, only to them.
bool shows_to(const ChatConversation& conversation, const std::string& user_id) {
  if (conversation.members.empty()) return true;
  return std::any_of(conversation.members.begin(), conversation.members.end(),
                     [&](const ChatMember& m) { return m.user_id == user_id; });
}

// The chat's rules as `viewer_id` sees them, or null for an unmoderated chat.
Json moderation_json(const ChatConversation& conversation, const std::string& viewer_id) {
  if (!conversation.moderation) return nullptr;
  const ChatModeration& rules = *conversation.moderation;
  Json permissions = Json::object();
  for (const char* key : {"send", "add_members", "edit_info", "pin"}) {
    const auto value = rules.permissions.find(key);
    // A permission the test left out reads as "everyone", so the client gets all four keys.
    permissions[key] = value == rules.permissions.end() ? "everyone" : value->second;
  }
  const auto viewer = std::find_if(conversation.members.begin(), conversation.members.end(),
                                   [&](const ChatMember& m) { return m.user_id == viewer_id; });
  const bool member = viewer != conversation.members.end();
  const bool is_owner = member && viewer->role == "owner";
  // Any restriction text counts as in force: it is not compared with the clock, so a time already
  // past still makes can_send false until the field is cleared.
  const Json restricted_until = member ? optional_text(viewer->restricted_until) : Json(nullptr);
  return {{"permissions", permissions},
          {"slow_mode_seconds", rules.slow_mode_seconds},
          {"is_owner", is_owner},
          {"can_moderate", is_owner || (member && viewer->admin)},
          {"can_send", member && restricted_until.is_null()},
          {"restricted_until", restricted_until},
          {"next_send_at", nullptr}};
}

}  // namespace

// Posting is limited only when the chat's extras hold a channel object whose posting_policy is
// "admins"; then the account must be a member who is owner or admin. Without a channel, or with a
// record that is not a JSON object, everyone may post.
bool may_post(const ChatConversation& conversation, const std::string& account) {
  const auto channel = conversation.extra_json.find("channel");
  if (channel == conversation.extra_json.end()) return true;
  const Json record = Json::parse(channel->second, nullptr, false);
  if (!record.is_object() || record.value("posting_policy", "") != "admins") return true;
  return std::any_of(
      conversation.members.begin(), conversation.members.end(),
      [&](const ChatMember& m) { return m.user_id == account && (m.role == "owner" || m.admin); });
}

// Settings are copied on first write. Until an account has its own entry it reads the chat's
// shared settings, and own_settings makes that entry as a copy of them. Later changes to the
// shared settings no longer reach that account.
const ChatRowSettings& ChatConversation::settings_of(const std::string& account) const {
  const auto own = account_settings.find(account);
  return own == account_settings.end() ? settings : own->second;
}

ChatRowSettings& ChatConversation::own_settings(const std::string& account) {
  return account_settings.try_emplace(account, settings).first->second;
}

// A plain message counts, and so does a thread reply that was also sent to the chat; a reply kept
// to its thread does not.
bool ChatConversation::in_history(const ChatMessage& message) {
  return !message.thread_root_id || message.also_in_chat;
}

// Walks from the back, which finds the newest because messages are in seq order. The pointer goes
// into the chat's own messages and holds only until they change; it is null when nothing is in the
// history.
const ChatMessage* ChatConversation::last_in_history() const {
  for (auto it = messages.rbegin(); it != messages.rend(); ++it) {
    if (in_history(*it)) return &*it;
  }
  return nullptr;
}

// Sending implies having read: a sender at last_read_seq 7 who sends seq 9 moves to 9, and a mark
// already at or past the message stays. A reply kept to its thread changes nothing.
void ChatConversation::sent_by(const ChatMessage& message, const std::string& read_at) {
  if (!in_history(message)) return;
  for (ChatMember& member : members) {
    if (member.user_id != message.sender_id || member.last_read_seq >= message.seq) continue;
    member.last_read_seq = message.seq;
    member.read_at = read_at;
  }
  // Looked up through settings_of first, so that an account without own settings gets a copy only
  // when there is a mark to clear.
  if (settings_of(message.sender_id).marked_unread) {
    own_settings(message.sender_id).marked_unread = false;
  }
}

ChatModel::ChatModel(AuthModel& auth) : auth_(auth) {}

void ChatModel::set_clock(std::shared_ptr<ServerClock> clock) { clock_ = std::move(clock); }

void ChatModel::set_edit_window(std::optional<std::chrono::seconds> window) {
  // No window is stored as -1, and edit_window reads any negative number as none. A window of zero
  // seconds is therefore still a window, one that ends at the moment of sending.
  edit_window_seconds_ = window ? window->count() : -1;
}

std::optional<std::chrono::seconds> ChatModel::edit_window() const {
  const std::int64_t seconds = edit_window_seconds_;
  if (seconds < 0) return std::nullopt;
  return std::chrono::seconds(seconds);
}

// Both times come from a single clock reading, so the edit window is measured exactly from
// created_at. Without a window, editable_until keeps whatever the message already held.
void ChatModel::stamp_new(ChatMessage& message) const {
  const ServerTime at = clock_->stamp_time();
  message.created_at = server_time_text(at);
  if (const auto window = edit_window()) message.editable_until = server_time_text(at + *window);
}

std::string ChatModel::next_message_id() {
  char text[40];
  // The counter is written in hex, so 26 ends the id in 00000000001a. The prefix differs from that
  // of made-up client message ids, which keeps the two apart in a test's output.
  std::snprintf(text, sizeof text, "5e4d0000-0000-4000-8000-%012llx",
                static_cast<unsigned long long>(++message_ids_));
  return text;
}

// An account that has not touched the thread gets a default mark, not an error.
ThreadMark ChatModel::thread_mark(const std::string& account, const std::string& root_id) const {
  std::lock_guard lock(mutex_);
  const auto mark = thread_marks_.find({account, root_id});
  return mark == thread_marks_.end() ? ThreadMark{} : mark->second;
}

void ChatModel::set_thread_mark(const std::string& account, const std::string& root_id,
                                ThreadMark mark) {
  std::lock_guard lock(mutex_);
  thread_marks_[{account, root_id}] = mark;
}

std::optional<std::string> ChatModel::draft(const std::string& account,
                                            const std::string& conversation_id,
                                            const std::string& thread_root_id) const {
  std::lock_guard lock(mutex_);
  const auto draft = drafts_.find({account, conversation_id, thread_root_id});
  if (draft == drafts_.end()) return std::nullopt;
  return draft->second;
}

// The draft is stored as text without a check, but row_json parses it with a call that throws on
// broken JSON, so it must be valid. Passing no draft removes the one kept.
void ChatModel::set_draft(const std::string& account, const std::string& conversation_id,
                          const std::string& thread_root_id,
                          std::optional<std::string> draft_json) {
  std::lock_guard lock(mutex_);
  const auto key = std::tuple{account, conversation_id, thread_root_id};
  if (draft_json) {
    drafts_[key] = std::move(*draft_json);
  } else {
    drafts_.erase(key);
  }
}

void ChatModel::add_user(ChatUser user) {
  std::lock_guard lock(mutex_);
  users_.push_back(std::move(user));
}

// Keeps an id the test has set and fills in only an empty one. It advances the shared counter, so
// both callers hold the lock.
void ChatModel::give_client_msg_id(ChatMessage& message) {
  if (!message.client_msg_id.empty()) return;
  char text[40];
  std::snprintf(text, sizeof text, "c11e0000-0000-4000-8000-%012llx",
                static_cast<unsigned long long>(++counter_));
  message.client_msg_id = text;
}

void ChatModel::add_conversation(ChatConversation conversation) {
  std::lock_guard lock(mutex_);
  // Every message the client reads carries a client message id; an empty one would make the
  // whole page unreadable.
  for (auto& message : conversation.messages) give_client_msg_id(message);
  // Paging searches by seq with a binary search, which needs this order. The stable sort leaves
  // messages of equal seq as the test listed them.
  std::stable_sort(conversation.messages.begin(), conversation.messages.end(),
                   [](const ChatMessage& a, const ChatMessage& b) { return a.seq < b.seq; });
  conversations_.push_back(std::move(conversation));
}

void ChatModel::remove_conversation(std::string_view conversation_id) {
  std::lock_guard lock(mutex_);
  // An unknown id is no error. Drafts and thread marks are kept apart from the chat and stay
  // behind.
  std::erase_if(conversations_, [&](const ChatConversation& c) { return c.id == conversation_id; });
}

// Inserts a message or replaces the one with the same id; false means only that the chat is
// unknown. Read marks do not move here, since sent_by is not called.
bool ChatModel::put_message(std::string_view conversation_id, ChatMessage message) {
  std::lock_guard lock(mutex_);
  auto conversation =
      std::find_if(conversations_.begin(), conversations_.end(),
                   [&](const ChatConversation& c) { return c.id == conversation_id; });
  if (conversation == conversations_.end()) return false;
  give_client_msg_id(message);
  auto& messages = conversation->messages;
  auto same = std::find_if(messages.begin(), messages.end(),
                           [&](const ChatMessage& m) { return m.id == message.id; });
  if (same != messages.end()) {
    // An older revision arriving late must not undo a newer one: with rev 5 held, rev 4 is dropped
    // yet reported as success, while rev 5 or 6 replaces it.
    if (message.rev < same->rev) return true;
    messages.erase(same);
  }
  // The old copy was erased and the place is searched afresh, so the order holds even when the
  // replacement has another seq. Among equal seqs the new message goes last.
  const auto place =
      std::upper_bound(messages.begin(), messages.end(), message.seq,
                       [](std::int64_t seq, const ChatMessage& m) { return seq < m.seq; });
  messages.insert(place, std::move(message));
  return true;
}

void ChatModel::fail_next(std::string path, FakeResponse response) {
  while (!path.empty() && path.front() == '/') path.erase(path.begin());
  std::lock_guard lock(mutex_);
  // Failures for one path queue up and are answered in the order they were added, one per request.
  failures_[std::move(path)].push_back(std::move(response));
}

// The reader runs with the lock held, so it must not call members that lock, and references to the
// chats or users must not be kept after it returns.
void ChatModel::read(const std::function<void(const std::vector<ChatConversation>&,
                                              const std::vector<ChatUser>&)>& reader) const {
  std::lock_guard lock(mutex_);
  reader(conversations_, users_);
}

// Gives the changer the raw lists under the lock. None of the checks in put_message or
// add_conversation run, so the changer itself must keep messages in seq order and give them client
// message ids.
void ChatModel::change(
    const std::function<void(std::vector<ChatConversation>&, std::vector<ChatUser>&)>& changer) {
  std::lock_guard lock(mutex_);
  changer(conversations_, users_);
}

// The caller holds the lock. A used-up queue stays in the map as an empty list, hence the check
// for both a missing and an empty entry.
std::optional<FakeResponse> ChatModel::take_failure(const std::string& path) {
  auto it = failures_.find(path);
  if (it == failures_.end() || it->second.empty()) return std::nullopt;
  FakeResponse response = std::move(it->second.front());
  it->second.erase(it->second.begin());
  return response;
}

// The pointer goes into conversations_, so it may be used only while the caller's lock is held. If
// two chats share an id, the one added first is found.
const ChatConversation* ChatModel::find(std::string_view id) const {
  for (const auto& conversation : conversations_) {
    if (conversation.id == id) return &conversation;
  }
  return nullptr;
}

// Returns the user id, or nothing with `refusal` filled in. The sign-in model's own answer, such
// as its 401, is passed on unchanged; a 200 without a text id becomes a 500.
std::optional<std::string> ChatModel::bearer_user(const CapturedRequest& request,
                                                  FakeResponse& refusal) const {
  FakeResponse me = auth_.me(request);
  if (me.status != 200) {
    refusal = std::move(me);
    return std::nullopt;
  }
  const Json body = Json::parse(me.body, nullptr, false);
  if (body.is_discarded() || !body.contains("id") || !body["id"].is_string()) {
    refusal = FakeResponse::problem(500, "internal");
    return std::nullopt;
  }
  return body["id"].get<std::string>();
}

std::string ChatModel::user_json(const ChatUser& user) const {
  Json object = {
      {"id", user.id},         {"username", user.username}, {"display_name", user.display_name},
      {"status", user.status}, {"last_seen", nullptr},      {"last_seen_at", nullptr},
      {"photo", nullptr},      {"custom_status", nullptr},  {"phone", nullptr}};
  // This parse throws on broken text, so a test must give valid JSON as the photo.
  if (user.photo_json) object["photo"] = Json::parse(*user.photo_json);
  return object.dump();
}

std::string ChatModel::message_json(const std::string& conversation_id,
                                    const ChatMessage& message) const {
  // Fields the model does not track, such as reactions and attachments, get fixed empty values; a
  // test sets them through extra_json, which is merged last.
  Json object = {{"id", message.id},
                 {"conversation_id", conversation_id},
                 {"seq", message.seq},
                 {"rev", message.rev},
                 {"sender_id", message.sender_id},
                 {"client_msg_id", message.client_msg_id},
                 {"kind", message.kind},
                 {"body", optional_text(message.body)},
                 {"silent", false},
                 {"reactions", Json::array()},
                 {"mentions", Json::array()},
                 {"edited_at", optional_text(message.edited_at)},
                 {"deleted_at", optional_text(message.deleted_at)},
                 {"created_at", message.created_at},
                 {"editable_until", optional_text(message.editable_until)},
                 {"attachments", Json::array()},
                 {"links", Json::array()},
                 {"thread_root_id", optional_text(message.thread_root_id)},
                 {"also_in_chat", message.also_in_chat}};
  put_extra(object, message.extra_json);
  return object.dump();
}

// Adds the thread summary to a message that has replies. Replies themselves get none, and a
// "thread" set in extra_json is left as the test wrote it.
std::string ChatModel::message_json(const ChatConversation& conversation,
                                    const ChatMessage& message, const std::string& viewer) const {
  std::string written = message_json(conversation.id, message);
  if (message.thread_root_id || message.extra_json.contains("thread")) return written;
  std::vector<const ChatMessage*> replies;
  // Replies are gathered in seq order, so the last one gives last_reply_at and last_reply_seq.
  // Deleted replies and those also sent to the chat are counted as well.
  for (const ChatMessage& reply : conversation.messages) {
    if (reply.thread_root_id == message.id) replies.push_back(&reply);
  }
  if (replies.empty()) return written;
  Json repliers = Json::array();
  // Lists each replier once, most recent first: replies by A, B, B and C in that order give C, B,
  // A.
  for (auto it = replies.rbegin(); it != replies.rend(); ++it) {
    if (std::find(repliers.begin(), repliers.end(), (*it)->sender_id) == repliers.end()) {
      repliers.push_back((*it)->sender_id);
    }
  }
  // Searches the map directly, because thread_mark would take the lock the caller already holds.
  const auto mark = thread_marks_.find({viewer, message.id});
  const ThreadMark seen = mark == thread_marks_.end() ? ThreadMark{} : mark->second;
  Json object = Json::parse(written);
  object["thread"] = {
      {"reply_count", replies.size()},         {"last_reply_at", replies.back()->created_at},
      {"last_reply_seq", replies.back()->seq}, {"repliers", repliers},
      {"following", seen.following},           {"last_read_seq", seen.read_seq}};
  return object.dump();
}

std::int64_t ChatModel::unread_count(const ChatConversation& conversation,
                                     const std::string& viewer) const {
  // A count fixed by the test wins over the one worked out from the messages.
  if (conversation.unread_count) return *conversation.unread_count;
  std::int64_t read = 0;
  for (const auto& member : conversation.members) {
    if (member.user_id == viewer) read = member.last_read_seq;
  }
  return std::count_if(conversation.messages.begin(), conversation.messages.end(),
                       [&](const ChatMessage& m) {
                         // For a viewer who has read to 3, with 4 from someone else, 5 their own
                         // and 6 deleted, only 4 counts. A viewer who is not a member has read
                         // nothing, so the count starts from 0.
                         return ChatConversation::in_history(m) && m.seq > read &&
                                m.sender_id != viewer && !m.deleted_at;
                       });
}

std::string ChatModel::details_json(const ChatConversation& conversation,
                                    const std::string& viewer_id) const {
  Json members = Json::array();
  for (const auto& member : conversation.members) {
    const auto user = std::find_if(users_.begin(), users_.end(),
                                   [&](const ChatUser& u) { return u.id == member.user_id; });
    // A member without a user record still appears, with a user built from the member's id, so
    // tests need not add every person.
    const ChatUser known =
        user != users_.end() ? *user : ChatUser{member.user_id, member.user_id, ""};
    members.push_back({{"user", Json::parse(user_json(known))},
                       {"role", member.role},
                       {"last_read_seq", member.last_read_seq},
                       {"admin", member.admin},
                       {"restricted_until", optional_text(member.restricted_until)}});
  }
  Json object = {{"id", conversation.id},
                 {"kind", conversation.kind},
                 {"encrypted", conversation.encrypted},
                 {"title", optional_text(conversation.title)},
                 {"created_by", conversation.created_by},
                 {"last_seq", newest_seq(conversation)},
                 {"last_rev", newest_rev(conversation)},
                 {"created_at", conversation.created_at},
                 {"members", members},
                 {"member_count", conversation.members.size()},
                 {"large", false},
                 {"channel", nullptr},
                 {"photo", nullptr},
                 {"cleared_seq", conversation.cleared_seq},
                 {"moderation", moderation_json(conversation, viewer_id)},
                 {"request", nullptr}};
  // The order matters: the channel record comes from the extras, and put_can_post finds only the
  // null default until they are merged.
  put_extra(object, conversation.extra_json);
  put_can_post(object, conversation, viewer_id);
  return object.dump();
}

std::string ChatModel::row_json(const ChatConversation& conversation,
                                const std::string& viewer_id) const {
  std::int64_t last_read = 0;
  std::optional<std::string> other;
  for (const auto& member : conversation.members) {
    if (member.user_id == viewer_id) {
      last_read = member.last_read_seq;
    } else if (!other) {
      // The first member who is not the viewer is taken as the other side; it is used only for a
      // "dm" chat.
      other = member.user_id;
    }
  }
  // Stays null when the other member has no user record, unlike details_json, which builds one
  // from the id.
  Json other_user = nullptr;
  if (conversation.kind == "dm" && other) {
    for (const auto& user : users_) {
      if (user.id == *other) other_user = Json::parse(user_json(user));
    }
  }
  // Taken for this viewer, own or shared. Any muted_until makes the row muted, even a time already
  // past, because no clock is asked.
  const ChatRowSettings& s = conversation.settings_of(viewer_id);
  Json last_message = nullptr;
  Json last_message_at = nullptr;
  if (const ChatMessage* last = conversation.last_in_history()) {
    // The viewer's overload is needed here so that a thread summary in the last message carries
    // this viewer's mark.
    last_message = Json::parse(message_json(conversation, *last, viewer_id));
    last_message_at = last->created_at;
  }
  Json draft = nullptr;
  if (const auto kept = drafts_.find({viewer_id, conversation.id, ""}); kept != drafts_.end()) {
    draft = Json::parse(kept->second);
  }
  Json row = {{"id", conversation.id},
              {"kind", conversation.kind},
              {"encrypted", conversation.encrypted},
              {"title", optional_text(conversation.title)},
              {"other_user", other_user},
              {"last_seq", newest_seq(conversation)},
              {"last_read_seq", last_read},
              {"last_rev", newest_rev(conversation)},
              {"unread_count", unread_count(conversation, viewer_id)},
              {"muted", conversation.muted || s.muted_until.has_value()},
              {"settings", settings_json(s)},
              {"draft", draft},
              {"scheduled_count", 0},
              {"last_message", last_message},
              {"last_message_at", last_message_at},
              {"member_count", conversation.members.size()},
              {"large", false},
              {"channel", nullptr},
              {"photo", nullptr},
              {"cleared_seq", conversation.cleared_seq},
              {"moderation", moderation_json(conversation, viewer_id)},
              {"request", nullptr}};
  put_extra(row, conversation.extra_json);
  put_can_post(row, conversation, viewer_id);
  return row.dump();
}

FakeResponse ChatModel::list(const CapturedRequest& request) {
  FakeResponse refusal;
  {
    // The lock covers only this block and is taken again after the token check, so the sign-in
    // model is not called while it is held. A scripted failure is answered before sign-in and
    // needs no valid token.
    std::lock_guard lock(mutex_);
    if (auto failure = take_failure(request_key(request))) return *failure;
  }
  const auto viewer = bearer_user(request, refusal);
  if (!viewer) return refusal;

  std::lock_guard lock(mutex_);
  Json items = Json::array();
  for (const auto& conversation : conversations_) {
    // An unlisted chat is missing only from this list; details and messages still serve it. Rows
    // come in the order the chats are stored, not by pin or latest message.
    if (!conversation.listed || !shows_to(conversation, *viewer)) continue;
    items.push_back(Json::parse(row_json(conversation, *viewer)));
  }
  return FakeResponse::json(200, Json{{"items", items}}.dump());
}

FakeResponse ChatModel::details(const CapturedRequest& request) {
  FakeResponse refusal;
  {
    std::lock_guard lock(mutex_);
    if (auto failure = take_failure(request_key(request))) return *failure;
  }
  const auto viewer = bearer_user(request, refusal);
  if (!viewer) return refusal;

  std::lock_guard lock(mutex_);
  const ChatConversation* conversation =
      request.segments.empty() ? nullptr : find(request.segments[0]);
  // Someone outside the chat gets the same 404 as for an unknown id, so the answer does not tell
  // that the chat exists.
  if (!conversation || !shows_to(*conversation, *viewer)) {
    return FakeResponse::problem(404, "conversation.not_found");
  }
  return FakeResponse::json(200, details_json(*conversation, *viewer));
}

FakeResponse ChatModel::messages(const CapturedRequest& request) {
  FakeResponse refusal;
  {
    std::lock_guard lock(mutex_);
    if (auto failure = take_failure(request_key(request))) return *failure;
  }
  const auto viewer = bearer_user(request, refusal);
  if (!viewer) return refusal;

  const auto limit = read_limit(request, default_page_limit);
  if (!limit) return FakeResponse::problem(400, "request.invalid");
  enum class Anchor { none, before, after, around } anchor = Anchor::none;
  std::int64_t at = 0;
  int anchors = 0;
  // At most one anchor may be given. A value that is not a number is refused at once, and two
  // valid anchors are refused after the loop.
  for (const auto& [key, kind] :
       {std::pair{"before_seq", Anchor::before}, std::pair{"after_seq", Anchor::after},
        std::pair{"around_seq", Anchor::around}}) {
    const auto text = request.query_value(key);
    if (!text) continue;
    const auto value = parse_integer<std::int64_t>(*text);
    if (!value) return FakeResponse::problem(400, "request.invalid");
    anchor = kind;
    at = *value;
    ++anchors;
  }
  if (anchors > 1) return FakeResponse::problem(400, "request.invalid");

  std::lock_guard lock(mutex_);
  const ChatConversation* conversation =
      request.segments.empty() ? nullptr : find(request.segments[0]);
  if (!conversation || !shows_to(*conversation, *viewer)) {
    return FakeResponse::problem(404, "conversation.not_found");
  }
  // Works on a copy without the replies kept to their threads, so they neither use up the page
  // limit nor count towards has_more.
  std::vector<ChatMessage> all;  // in seq order
  for (const ChatMessage& message : conversation->messages) {
    if (ChatConversation::in_history(message)) all.push_back(message);
  }
  const auto n = static_cast<std::ptrdiff_t>(all.size());
  // Gives the index of the first message at or above `seq`, or n when there is none, so an anchor
  // may name a seq that no message has.
  const auto first_at_or_above = [&](std::int64_t seq) {
    return std::lower_bound(all.begin(), all.end(), seq,
                            [](const ChatMessage& m, std::int64_t s) { return m.seq < s; }) -
           all.begin();
  };
  const auto size = static_cast<std::ptrdiff_t>(*limit);
  std::ptrdiff_t begin = 0;
  std::ptrdiff_t end = n;
  // Picks the half-open range [begin, end) of `all`. With seqs 1 to 10 and limit 3, no anchor
  // gives 8 to 10, before_seq 5 gives 2 to 4 and after_seq 5 gives 6 to 8; the anchor itself is
  // left out of the last two.
  switch (anchor) {
    case Anchor::none:
      begin = std::max<std::ptrdiff_t>(0, n - size);
      break;
    case Anchor::before:
      end = first_at_or_above(at);
      begin = std::max<std::ptrdiff_t>(0, end - size);
      break;
    case Anchor::after:
      begin = first_at_or_above(at + 1);
      end = std::min(n, begin + size);
      break;
    case Anchor::around: {
      const auto pivot = first_at_or_above(at);
      // Half the page goes before the pivot: around_seq 5 with limit 3 gives 4 to 6. Near the
      // newest end the range is cut short, so begin is worked out again from end; around_seq 10
      // then gives 8 to 10 and not just 9 and 10.
      begin = std::max<std::ptrdiff_t>(0, pivot - size / 2);
      end = std::min(n, begin + size);
      begin = std::max<std::ptrdiff_t>(0, end - size);
      break;
    }
  }
  Json items = Json::array();
  for (auto i = begin; i < end; ++i) {
    items.push_back(
        Json::parse(message_json(*conversation, all[static_cast<std::size_t>(i)], *viewer)));
  }
  // An empty page has no range, so both ends stay null.
  Json from_seq = nullptr;
  Json to_seq = nullptr;
  if (begin < end) {
    from_seq = all[static_cast<std::size_t>(begin)].seq;
    to_seq = all[static_cast<std::size_t>(end - 1)].seq;
  }
  // Only the newest page reports the floor, which matches last_seq in the list and details: with a
  // floor of 40 and messages up to 30, to_seq is 40. An empty newest page can thus have a to_seq
  // but no from_seq.
  if (anchor == Anchor::none && conversation->last_seq_floor > 0) {
    to_seq =
        std::max(to_seq.is_null() ? 0 : to_seq.get<std::int64_t>(), conversation->last_seq_floor);
  }
  // has_more means older messages and has_more_after newer ones, whichever anchor was used.
  Json page = {{"items", items},
               {"has_more", begin > 0},
               {"has_more_after", end < n},
               {"from_seq", from_seq},
               {"to_seq", to_seq}};
  return FakeResponse::json(200, page.dump());
}

FakeResponse ChatModel::users(const CapturedRequest& request) {
  FakeResponse refusal;
  {
    std::lock_guard lock(mutex_);
    if (auto failure = take_failure(request_key(request))) return *failure;
  }
  // Only the token's validity matters here; the user id is dropped, so people who search can find
  // themselves.
  if (!bearer_user(request, refusal)) return refusal;

  const auto limit = read_limit(request, default_user_limit);
  if (!limit) return FakeResponse::problem(400, "request.invalid");
  const std::string query = lower_ascii(request.query_value("q").value_or(""));

  std::lock_guard lock(mutex_);
  Json items = Json::array();
  // An empty or absent query answers an empty list, not every user. Otherwise the query may match
  // anywhere in the username or display name, ignoring ASCII case.
  if (!query.empty()) {
    for (const auto& user : users_) {
      if (items.size() >= *limit) break;
      if (lower_ascii(user.username).find(query) == std::string::npos &&
          lower_ascii(user.display_name).find(query) == std::string::npos) {
        continue;
      }
      items.push_back(Json::parse(user_json(user)));
    }
  }
  return FakeResponse::json(200, Json{{"items", items}}.dump());
}

// The handlers hold the model by reference, so it must outlive the server's use of it.
void install_chat_model(FakeServer& server, ChatModel& model) {
  server.route("GET", "v1/conversations",
               [&model](const CapturedRequest& r) { return model.list(r); });
  server.route_pattern("GET", "v1/conversations/*",
                       [&model](const CapturedRequest& r) { return model.details(r); });
  server.route_pattern("GET", "v1/conversations/*/messages",
                       [&model](const CapturedRequest& r) { return model.messages(r); });
  server.route("GET", "v1/users", [&model](const CapturedRequest& r) { return model.users(r); });
}

}  // namespace zelto::fake
