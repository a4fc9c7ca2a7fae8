#pragma once
// The server's chat side for the chat-state tests: conversations with their members, messages
// (each with `seq` and `rev`) and users, and the endpoints
//   GET v1/conversations                     the signed-in account's list, {"items":[row...]}
//   GET v1/conversations/{id}                one chat's details with its members
//   GET v1/conversations/{id}/messages       history pages (limit, before_seq, after_seq,
//                                            around_seq), {"items",has_more,has_more_after,
//                                            from_seq,to_seq}
//   GET v1/users                             user search by q (name or username), limit
// Every route asks the auth model for the bearer token's account first (through its v1/me
// answer, so a failure scripted for v1/me shows here too) and answers its 401 unchanged. The
// list and the details show only chats whose members include the account, or that have no
// members at all. A chat's moderation record, when it has one, is written into both as the
// viewer sees it. Tests change the model between requests; `fail_next` makes one answer of a path
// fail.
//
// What differs between accounts is kept per account, as the company's server keeps it: the read
// position (the member's `last_read_seq`) and the unread count that follows from it, the chat's
// settings, the drafts, and each thread's following flag and read position. A thread's replies
// stay out of the chat's history, its list row and its unread count unless also sent to the chat;
// the root carries the thread's summary as the viewer sees it. Times come from the model's clock
// (`server_clock.hpp`), and with an edit window set every new message carries `editable_until`.
//
// Extending: later routes live in files of their own and reach the model through `read` and
// `change`, which run a plain callable under the model's mutex; `extra_json` fields put keys
// this model does not know into the rows it writes.
//
// Threads: handlers run on the server thread; every member takes the model's mutex.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "tests/fake_server/auth_model.hpp"
#include "tests/fake_server/fake_server.hpp"
#include "tests/fake_server/server_clock.hpp"

namespace zelto::fake {

struct ChatUser {
  std::string id;  // UUID text
  std::string username;
  std::string display_name;
  std::string status = "active";          // "active" or "disabled"
  std::optional<std::string> photo_json;  // the profile photo's record {"id","updated_at"}
};

struct ChatMember {
  std::string user_id;
  std::string role = "member";  // "owner" or "member"
  std::int64_t last_read_seq = 0;
  bool admin = false;
  std::optional<std::string> restricted_until;  // may not send until then
  std::optional<std::string> read_at;           // when the read position last moved
};

// A moderated chat's rules. Each member sees them with their own standing (owner, moderator,
// restricted) added.
struct ChatModeration {
  std::map<std::string, std::string> permissions;  // send, add_members, edit_info, pin
  std::uint32_t slow_mode_seconds = 0;
};

struct ChatMessage {
  std::string id;  // UUID text
  std::int64_t seq = 0;
  std::int64_t rev = 0;
  std::string sender_id;
  std::string client_msg_id;  // add_conversation and put_message make a fresh UUID when empty
  std::string kind = "text";
  std::optional<std::string> body;
  std::string created_at = "2025-01-01T00:00:00Z";
  std::optional<std::string> edited_at;
  std::optional<std::string> deleted_at;
  std::optional<std::string> thread_root_id;
  bool also_in_chat = false;  // a thread reply that is also shown in the chat
  std::optional<std::string> editable_until;
  // Keys written after (and in place of same-named) model keys: key -> JSON text.
  std::map<std::string, std::string> extra_json;
};

// Settings of a chat as the list row carries them.
struct ChatRowSettings {
  std::optional<std::string> muted_until;
  std::string sound = "default";
  bool mention_alerts = true;
  std::optional<std::string> pinned_at;
  std::optional<std::int32_t> pinned_position;
  std::optional<std::string> archived_at;
  bool marked_unread = false;
};

struct ChatConversation {
  std::string id;              // UUID text
  std::string kind = "group";  // "dm", "group", "saved", "channel", or anything else
  bool encrypted = false;
  std::optional<std::string> title;
  std::string created_by;  // a user id
  std::string created_at = "2025-01-01T00:00:00Z";
  std::vector<ChatMember> members;
  // Set: the count every account's row shows, whatever its read position. None: counted for each
  // account, the messages of others after its read position.
  std::optional<std::int64_t> unread_count;
  std::int64_t cleared_seq = 0;
  bool muted = false;
  // The settings of every account that has not changed its own; a change is kept for its account.
  ChatRowSettings settings;
  std::map<std::string, ChatRowSettings> account_settings;
  std::optional<ChatModeration> moderation;  // none: an unmoderated chat, "moderation": null
  // Messages in `seq` order (put_message keeps it so).
  std::vector<ChatMessage> messages;
  // The newest seq when no message is kept that high (e.g. the newest were deleted for good).
  std::int64_t last_seq_floor = 0;
  bool listed = true;  // false: left out of v1/conversations but still fetchable by id
  std::map<std::string, std::string> extra_json;  // as ChatMessage::extra_json, row and details

  // The settings `account` sees.
  const ChatRowSettings& settings_of(const std::string& account) const;
  // The settings `account` changes: its own from now on.
  ChatRowSettings& own_settings(const std::string& account);
  // Whether the message shows in the chat's history (a thread reply only when also sent to it).
  static bool in_history(const ChatMessage& message);
  // The newest message the history shows, or none.
  const ChatMessage* last_in_history() const;
  // A message of the chat's history its sender has just sent: the sender has read the chat up to
  // it, as their own client takes for granted, and its mark of the chat as unread is gone.
  void sent_by(const ChatMessage& message, const std::string& read_at);
};

// Whether `account` may post in the chat: anyone in it, but in a channel whose posting policy is
// "admins" only its owners and admins.
bool may_post(const ChatConversation& conversation, const std::string& account);

// An account's following flag and read position in one thread.
struct ThreadMark {
  bool following = false;
  std::int64_t read_seq = 0;
};

class ChatModel {
 public:
  // Bearer tokens are checked against `auth`, which must outlive the model's routes.
  explicit ChatModel(AuthModel& auth);

  void add_user(ChatUser user);
  void add_conversation(ChatConversation conversation);
  void remove_conversation(std::string_view conversation_id);
  // Adds the message, or replaces the one with its id when its `rev` is greater or equal.
  // False when the conversation is unknown.
  bool put_message(std::string_view conversation_id, ChatMessage message);

  // The clock of every time the server hands out; shared with the routes on top of the model.
  ServerClock& clock() const { return *clock_; }
  void set_clock(std::shared_ptr<ServerClock> clock);
  // How long after sending the sender may edit a message; none (the default): no limit, and no
  // `editable_until` on new messages.
  void set_edit_window(std::optional<std::chrono::seconds> window);
  std::optional<std::chrono::seconds> edit_window() const;
  // Stamps a message that is stored now: `created_at` from the clock, `editable_until` from the
  // edit window. Callable anywhere, `change` included.
  void stamp_new(ChatMessage& message) const;

  // A message id no other message of the server has had: every route that stores a message takes
  // its id here, from a range of ids that no world or test gives its own messages. Callable
  // anywhere, `change` included.
  std::string next_message_id();

  // Per account, under the model's mutex (not inside `read` or `change`).
  ThreadMark thread_mark(const std::string& account, const std::string& root_id) const;
  void set_thread_mark(const std::string& account, const std::string& root_id, ThreadMark mark);
  // A draft as JSON text, kept for one account in a chat or one of its threads (`thread_root_id`
  // empty: the chat's own draft); none removes it.
  std::optional<std::string> draft(const std::string& account, const std::string& conversation_id,
                                   const std::string& thread_root_id) const;
  void set_draft(const std::string& account, const std::string& conversation_id,
                 const std::string& thread_root_id, std::optional<std::string> draft_json);

  // The next answer of this path is this one instead of the model's. Paths as routed, without
  // a leading '/', e.g. "v1/conversations/<id>/messages".
  void fail_next(std::string path, FakeResponse response);

  // Plain callables run under the model's mutex; they may call the *_json writers below and nothing
  // else of the model. Messages added through `change` must carry their own client_msg_id.
  void read(const std::function<void(const std::vector<ChatConversation>&,
                                     const std::vector<ChatUser>&)>& reader) const;
  void change(
      const std::function<void(std::vector<ChatConversation>&, std::vector<ChatUser>&)>& changer);

  FakeResponse list(const CapturedRequest& request);
  FakeResponse details(const CapturedRequest& request);   // segments[0]: conversation id
  FakeResponse messages(const CapturedRequest& request);  // segments[0]: conversation id
  FakeResponse users(const CapturedRequest& request);

  // JSON text of the records as the routes write them, for routes added elsewhere. They read
  // the users without locking: call them inside `read` or `change`.
  std::string row_json(const ChatConversation& conversation, const std::string& viewer_id) const;
  // Without a viewer the moderation record is the one a non-member would see.
  std::string details_json(const ChatConversation& conversation,
                           const std::string& viewer_id = {}) const;
  std::string message_json(const std::string& conversation_id, const ChatMessage& message) const;
  // As `viewer` sees it: the root of a thread with the thread's summary (unless the message's
  // `extra_json` gives one).
  std::string message_json(const ChatConversation& conversation, const ChatMessage& message,
                           const std::string& viewer) const;
  // The unread count of the chat's row for `viewer`.
  std::int64_t unread_count(const ChatConversation& conversation, const std::string& viewer) const;
  std::string user_json(const ChatUser& user) const;
  // The account of the request's bearer token, or the refusal to answer with.
  std::optional<std::string> bearer_user(const CapturedRequest& request,
                                         FakeResponse& refusal) const;
  // The session of the request's bearer token (AuthModel::session_id).
  std::optional<std::string> session_of(const CapturedRequest& request) const {
    return auth_.session_id(request);
  }

  static constexpr std::uint32_t default_page_limit = 50;
  static constexpr std::uint32_t max_page_limit = 100;
  static constexpr std::uint32_t default_user_limit = 20;

 private:
  std::optional<FakeResponse> take_failure(const std::string& path);
  void give_client_msg_id(ChatMessage& message);  // the caller holds the mutex
  const ChatConversation* find(std::string_view id) const;

  AuthModel& auth_;
  std::shared_ptr<ServerClock> clock_ = std::make_shared<ServerClock>();
  mutable std::mutex mutex_;
  std::atomic<std::int64_t> edit_window_seconds_{-1};  // below 0: none
  std::atomic<std::uint64_t> message_ids_{0};
  std::map<std::pair<std::string, std::string>, ThreadMark> thread_marks_;  // (account, root)
  // (account, chat, thread root or "") -> the draft's JSON text
  std::map<std::tuple<std::string, std::string, std::string>, std::string> drafts_;
  std::vector<ChatConversation> conversations_;
  std::vector<ChatUser> users_;
  std::map<std::string, std::vector<FakeResponse>> failures_;
  std::uint64_t counter_ = 0;
};

// Registers the four routes on `server`; `model` must outlive the server's use of them.
void install_chat_model(FakeServer& server, ChatModel& model);

}  // namespace zelto::fake
