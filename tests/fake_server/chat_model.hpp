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
// Extending: later routes live in files of their own and reach the model through `read` and
// `change`, which run a plain callable under the model's mutex; `extra_json` fields put keys
// this model does not know into the rows it writes.
//
// Threads: handlers run on the server thread; every member takes the model's mutex.

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/fake_server/auth_model.hpp"
#include "tests/fake_server/fake_server.hpp"

namespace zelto::fake {

struct ChatUser {
  std::string id;  // UUID text
  std::string username;
  std::string display_name;
  std::string status = "active";  // "active" or "disabled"
};

struct ChatMember {
  std::string user_id;
  std::string role = "member";  // "owner" or "member"
  std::int64_t last_read_seq = 0;
  bool admin = false;
  std::optional<std::string> restricted_until;  // may not send until then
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
  std::int64_t unread_count = 0;  // as the signed-in account sees it
  std::int64_t cleared_seq = 0;
  bool muted = false;
  ChatRowSettings settings;
  std::optional<ChatModeration> moderation;  // none: an unmoderated chat, "moderation": null
  // Messages in `seq` order (put_message keeps it so).
  std::vector<ChatMessage> messages;
  // The newest seq when no message is kept that high (e.g. the newest were deleted for good).
  std::int64_t last_seq_floor = 0;
  bool listed = true;  // false: left out of v1/conversations but still fetchable by id
  std::map<std::string, std::string> extra_json;  // as ChatMessage::extra_json, row and details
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
  std::string user_json(const ChatUser& user) const;
  // The account of the request's bearer token, or the refusal to answer with.
  std::optional<std::string> bearer_user(const CapturedRequest& request,
                                         FakeResponse& refusal) const;

  static constexpr std::uint32_t default_page_limit = 50;
  static constexpr std::uint32_t max_page_limit = 100;
  static constexpr std::uint32_t default_user_limit = 20;

 private:
  std::optional<FakeResponse> take_failure(const std::string& path);
  void give_client_msg_id(ChatMessage& message);  // the caller holds the mutex
  const ChatConversation* find(std::string_view id) const;

  AuthModel& auth_;
  mutable std::mutex mutex_;
  std::vector<ChatConversation> conversations_;
  std::vector<ChatUser> users_;
  std::map<std::string, std::vector<FakeResponse>> failures_;
  std::uint64_t counter_ = 0;
};

// Registers the four routes on `server`; `model` must outlive the server's use of them.
void install_chat_model(FakeServer& server, ChatModel& model);

}  // namespace zelto::fake
