#pragma once
// The one record through which the native side tells the page about every change: a tagged union
// of 44 kinds, written as the payload of the page event "qz://chat". The native side only writes
// it; it never reads it back.
//
// Written flat and compact: {"kind":"<name>", then every field of the kind in the order declared
// here}. No field is ever left out: an absent value is null, an empty list []. The order of the
// variants and of each kind's fields is part of the page's contract.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/base/uuid.hpp"
#include "core/chat/client/alert_summary.hpp"
#include "core/chat/client/folder_list.hpp"
#include "core/chat/client/my_stickers.hpp"
#include "core/chat/client/outbox_entry.hpp"
#include "core/chat/client/people_lists.hpp"
#include "core/json/json_writer.hpp"
#include "core/records/call_keys.hpp"
#include "core/records/call_records.hpp"
#include "core/records/call_source.hpp"
#include "core/records/client_policy.hpp"
#include "core/records/conversation.hpp"
#include "core/records/conversation_summary.hpp"
#include "core/records/draft.hpp"
#include "core/records/group_call_reason.hpp"
#include "core/records/message.hpp"
#include "core/records/scheduled_message.hpp"
#include "core/records/space.hpp"
#include "core/records/typing_action.hpp"
#include "core/records/user.hpp"

namespace zelto::chat {

enum class ConnectionStatus : std::uint8_t { connecting, online, offline };

using core::CallSource;
using core::GroupCallReason;
using core::PushPreviewLevel;

namespace events {

using core::Uuid;

struct Connection {
  static constexpr std::string_view kind = "connection";
  ConnectionStatus status = ConnectionStatus::connecting;
  friend bool operator==(const Connection&, const Connection&) = default;
};

// Replaces the whole conversation list.
struct Conversations {
  static constexpr std::string_view kind = "conversations";
  std::vector<core::ConversationSummary> items;
  friend bool operator==(const Conversations&, const Conversations&) = default;
};

// Replaces one row of the list.
struct Conversation {
  static constexpr std::string_view kind = "conversation";
  core::ConversationSummary item;
  friend bool operator==(const Conversation&, const Conversation&) = default;
};

struct ConversationRemoved {
  static constexpr std::string_view kind = "conversation_removed";
  Uuid id;
  friend bool operator==(const ConversationRemoved&, const ConversationRemoved&) = default;
};

struct MessagesHidden {
  static constexpr std::string_view kind = "messages_hidden";
  Uuid conversation_id;
  std::vector<Uuid> ids;
  friend bool operator==(const MessagesHidden&, const MessagesHidden&) = default;
};

// Every message up to and including cleared_seq is gone.
struct HistoryCleared {
  static constexpr std::string_view kind = "history_cleared";
  Uuid conversation_id;
  std::int64_t cleared_seq = 0;
  friend bool operator==(const HistoryCleared&, const HistoryCleared&) = default;
};

struct Details {
  static constexpr std::string_view kind = "details";
  core::Conversation conversation;
  friend bool operator==(const Details&, const Details&) = default;
};

// Merged into the timeline, or replacing it when reset.
struct Messages {
  static constexpr std::string_view kind = "messages";
  Uuid conversation_id;
  std::vector<core::Message> messages;
  bool reset = false;
  bool has_more_before = false;
  bool has_more_after = false;
  friend bool operator==(const Messages&, const Messages&) = default;
};

// The chat's whole outbox, in order.
struct Pending {
  static constexpr std::string_view kind = "pending";
  Uuid conversation_id;
  std::vector<OutboxEntry> items;
  friend bool operator==(const Pending&, const Pending&) = default;
};

struct Read {
  static constexpr std::string_view kind = "read";
  Uuid conversation_id;
  Uuid user_id;
  std::int64_t seq = 0;
  friend bool operator==(const Read&, const Read&) = default;
};

struct Typing {
  static constexpr std::string_view kind = "typing";
  Uuid conversation_id;
  Uuid user_id;
  core::TypingAction action = core::TypingAction::typing;
  friend bool operator==(const Typing&, const Typing&) = default;
};

struct Presence {
  static constexpr std::string_view kind = "presence";
  Uuid user_id;
  bool online = false;
  std::optional<std::string> last_seen_at;
  std::optional<core::LastSeen> last_seen;
  friend bool operator==(const Presence&, const Presence&) = default;
};

// Everyone online now.
struct Online {
  static constexpr std::string_view kind = "online";
  std::vector<Uuid> user_ids;
  friend bool operator==(const Online&, const Online&) = default;
};

// The draft was changed on another device; thread_root_id is set for a thread's draft.
struct DraftFromElsewhere {
  static constexpr std::string_view kind = "draft_from_elsewhere";
  Uuid conversation_id;
  std::optional<Uuid> thread_root_id;
  std::optional<core::Draft> draft;
  friend bool operator==(const DraftFromElsewhere&, const DraftFromElsewhere&) = default;
};

struct Thread {
  static constexpr std::string_view kind = "thread";
  Uuid conversation_id;
  core::Message root;
  std::vector<core::Message> messages;
  bool reset = false;
  bool has_more_before = false;
  bool has_more_after = false;
  bool following = false;
  std::int64_t last_read_seq = 0;
  friend bool operator==(const Thread&, const Thread&) = default;
};

// None leaves the page's value as it is.
struct ThreadState {
  static constexpr std::string_view kind = "thread_state";
  Uuid conversation_id;
  Uuid root_id;
  std::optional<bool> following;
  std::optional<std::int64_t> last_read_seq;
  friend bool operator==(const ThreadState&, const ThreadState&) = default;
};

// `alert` is for the notification sink only and is never written.
struct NewMessage {
  static constexpr std::string_view kind = "new_message";
  Uuid conversation_id;
  bool open = false;
  bool direct = false;
  bool mentions_me = false;
  std::optional<Uuid> thread_root_id;
  bool silent = false;
  std::string sound;
  AlertSummary alert;
  friend bool operator==(const NewMessage&, const NewMessage&) = default;
};

struct UploadProgress {
  static constexpr std::string_view kind = "upload_progress";
  Uuid conversation_id;
  Uuid client_msg_id;
  std::uint64_t sent_bytes = 0;
  friend bool operator==(const UploadProgress&, const UploadProgress&) = default;
};

struct DownloadProgress {
  static constexpr std::string_view kind = "download_progress";
  Uuid attachment_id;
  std::uint64_t received_bytes = 0;
  std::optional<std::uint64_t> total_bytes;  // none while the size is unknown
  friend bool operator==(const DownloadProgress&, const DownloadProgress&) = default;
};

struct Pins {
  static constexpr std::string_view kind = "pins";
  Uuid conversation_id;
  std::vector<core::Message> items;
  friend bool operator==(const Pins&, const Pins&) = default;
};

struct Scheduled {
  static constexpr std::string_view kind = "scheduled";
  Uuid conversation_id;
  std::vector<core::ScheduledMessage> items;
  friend bool operator==(const Scheduled&, const Scheduled&) = default;
};

struct ScheduledFailed {
  static constexpr std::string_view kind = "scheduled_failed";
  Uuid conversation_id;
  std::optional<std::string> code;
  friend bool operator==(const ScheduledFailed&, const ScheduledFailed&) = default;
};

// The company's client policy.
struct Policy {
  static constexpr std::string_view kind = "policy";
  bool read_receipts = false;
  bool calls = false;
  bool video_calls = false;
  std::uint64_t delete_window_seconds = 0;
  bool delete_chats_for_everyone = false;
  std::optional<std::string> desktop_min_version;
  std::uint32_t call_max_participants = 0;
  friend bool operator==(const Policy&, const Policy&) = default;
};

struct DevicePolicy {
  static constexpr std::string_view kind = "device_policy";
  bool app_lock_required = false;
  PushPreviewLevel push_preview_max = PushPreviewLevel::none;
  bool save_to_device = false;
  bool screenshots_blocked = false;
  friend bool operator==(const DevicePolicy&, const DevicePolicy&) = default;
};

struct Limits {
  static constexpr std::string_view kind = "limits";
  std::optional<std::int64_t> edit_window_seconds;  // none: no edit window
  friend bool operator==(const Limits&, const Limits&) = default;
};

struct UserUpdated {
  static constexpr std::string_view kind = "user_updated";
  core::User user;
  friend bool operator==(const UserUpdated&, const UserUpdated&) = default;
};

// The own username, possibly changed by an administrator.
struct UsernameChanged {
  static constexpr std::string_view kind = "username_changed";
  std::string username;
  std::string previous_username;
  bool by_admin = false;
  friend bool operator==(const UsernameChanged&, const UsernameChanged&) = default;
};

struct Folders {
  static constexpr std::string_view kind = "folders";
  FolderList list;
  friend bool operator==(const Folders&, const Folders&) = default;
};

struct Contacts {
  static constexpr std::string_view kind = "contacts";
  std::vector<Contact> items;
  friend bool operator==(const Contacts&, const Contacts&) = default;
};

struct Blocks {
  static constexpr std::string_view kind = "blocks";
  std::vector<BlockedPerson> items;
  friend bool operator==(const Blocks&, const Blocks&) = default;
};

struct Stickers {
  static constexpr std::string_view kind = "stickers";
  MyStickers mine;
  friend bool operator==(const Stickers&, const Stickers&) = default;
};

struct StickerImport {
  static constexpr std::string_view kind = "sticker_import";
  std::uint32_t done = 0;
  std::uint32_t total = 0;
  friend bool operator==(const StickerImport&, const StickerImport&) = default;
};

struct Spaces {
  static constexpr std::string_view kind = "spaces";
  std::vector<core::Space> items;
  friend bool operator==(const Spaces&, const Spaces&) = default;
};

// A message of an encrypted chat is held back.
struct EncryptionHeld {
  static constexpr std::string_view kind = "encryption_held";
  Uuid conversation_id;
  std::string code;
  friend bool operator==(const EncryptionHeld&, const EncryptionHeld&) = default;
};

// End-to-end encryption became unusable for the account.
struct EncryptionLost {
  static constexpr std::string_view kind = "encryption_lost";
  std::string code;
  friend bool operator==(const EncryptionLost&, const EncryptionLost&) = default;
};

// Another computer of the account can now read its encrypted chats.
struct ComputerAdded {
  static constexpr std::string_view kind = "computer_added";
  Uuid device_id;
  friend bool operator==(const ComputerAdded&, const ComputerAdded&) = default;
};

struct CallIncoming {
  static constexpr std::string_view kind = "call_incoming";
  core::Call call;
  bool ring = false;
  std::optional<std::string> caller_name;  // for the notification only; never written
  friend bool operator==(const CallIncoming&, const CallIncoming&) = default;
};

// The reason is the server's text, passed on as given.
struct CallUpdated {
  static constexpr std::string_view kind = "call_updated";
  core::Call call;
  std::optional<std::string> reason;
  std::optional<Uuid> device_id;
  friend bool operator==(const CallUpdated&, const CallUpdated&) = default;
};

struct CallEnded {
  static constexpr std::string_view kind = "call_ended";
  core::Call call;
  friend bool operator==(const CallEnded&, const CallEnded&) = default;
};

struct CallKeysChanged {
  static constexpr std::string_view kind = "call_keys";
  core::CallKeys keys;
  friend bool operator==(const CallKeysChanged&, const CallKeysChanged&) = default;
};

struct GroupCallStarted {
  static constexpr std::string_view kind = "group_call_started";
  core::Call call;
  bool ring = false;
  std::uint32_t joined_count = 0;
  std::optional<Uuid> started_by;
  std::optional<Uuid> device_id;
  bool by_me = false;
  // For the notification only; never written.
  std::optional<std::string> starter_name;
  std::optional<std::string> chat_title;
  friend bool operator==(const GroupCallStarted&, const GroupCallStarted&) = default;
};

struct GroupCallUpdated {
  static constexpr std::string_view kind = "group_call_updated";
  core::Call call;
  std::uint32_t joined_count = 0;
  GroupCallReason reason = GroupCallReason::other;
  std::optional<Uuid> user_id;
  std::optional<Uuid> device_id;
  std::optional<Uuid> by;
  std::vector<CallSource> sources;
  bool about_me = false;
  bool this_device = false;
  friend bool operator==(const GroupCallUpdated&, const GroupCallUpdated&) = default;
};

struct GroupCallEnded {
  static constexpr std::string_view kind = "group_call_ended";
  core::Call call;
  std::uint32_t joined_count = 0;
  friend bool operator==(const GroupCallEnded&, const GroupCallEnded&) = default;
};

// The attachments entered (true) or left (false) the local file cache.
struct Cached {
  static constexpr std::string_view kind = "cached";
  std::vector<Uuid> attachment_ids;
  bool cached = false;
  friend bool operator==(const Cached&, const Cached&) = default;
};

}  // namespace events

using ClientEvent = std::variant<
    events::Connection, events::Conversations, events::Conversation, events::ConversationRemoved,
    events::MessagesHidden, events::HistoryCleared, events::Details, events::Messages,
    events::Pending, events::Read, events::Typing, events::Presence, events::Online,
    events::DraftFromElsewhere, events::Thread, events::ThreadState, events::NewMessage,
    events::UploadProgress, events::DownloadProgress, events::Pins, events::Scheduled,
    events::ScheduledFailed, events::Policy, events::DevicePolicy, events::Limits,
    events::UserUpdated, events::UsernameChanged, events::Folders, events::Contacts, events::Blocks,
    events::Stickers, events::StickerImport, events::Spaces, events::EncryptionHeld,
    events::EncryptionLost, events::ComputerAdded, events::CallIncoming, events::CallUpdated,
    events::CallEnded, events::CallKeysChanged, events::GroupCallStarted, events::GroupCallUpdated,
    events::GroupCallEnded, events::Cached>;

// The name the page switches on.
std::string_view client_event_kind(const ClientEvent& event);

// Appends the event's JSON text to `output`. It cannot fail: every value has a JSON form, and
// text that is not valid UTF-8 is written with replacement characters.
void client_event_write(const ClientEvent& event, std::string& output);

void write_json(core::json::Writer& writer, ConnectionStatus status);
void write_json(core::json::Writer& writer, const ClientEvent& event);

}  // namespace zelto::chat
