/*
 * Gives each organising command a type that holds its name and its arguments. `command` is the
 * name the page calls, and fields() pairs the names used in the JSON with the members, marking
 * each as required, optional or defaulted. The command rows state the same names and kinds again,
 * so a renamed or newly optional argument has to change in both places. Commands that have the
 * same shape share a template and differ only in the name given to it.
 */
#pragma once
// The arguments of the organising commands: threads, scheduled messages, deleting and hiding,
// chat folders, pinned and marked chats, and invites.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/uuid.hpp"
#include "core/chat/folders/folder_input.hpp"
#include "desktop/commands/command_args.hpp"

namespace zelto::desktop {

// Threads.

struct ChatThreadsArgs {
  static constexpr std::string_view command = "chat_threads";
  std::optional<core::Uuid> conversation_id;  // none: the person's threads in every chat
  // Stays empty when the page sends no cursor, which keeps "no cursor" apart from an empty string.
  std::optional<std::string> cursor;
  bool unread_only = false;
  auto fields() {
    // All three arguments may be left out. An empty object asks for threads of every chat, with no
    // cursor and with `unread_only` at its false; {"unreadOnly": true} changes only the last of
    // these.
    return arg::fields(arg::optional("conversationId", conversation_id),
                       arg::optional("cursor", cursor), arg::defaulted("unreadOnly", unread_only));
  }
};

struct ChatOpenThreadArgs {
  static constexpr std::string_view command = "chat_open_thread";
  core::Uuid root_id;
  // Optional, so a thread opened without a position differs from one opened around position 0.
  std::optional<std::int64_t> around_seq;
  auto fields() {
    return arg::fields(arg::required("rootId", root_id), arg::optional("aroundSeq", around_seq));
  }
};

struct ChatLoadThreadArgs {
  static constexpr std::string_view command = "chat_load_thread";
  core::Uuid root_id;
  // The false only gives the member a defined value before decoding. The page must still send
  // `older`, since it is marked as required.
  bool older = false;
  auto fields() {
    return arg::fields(arg::required("rootId", root_id), arg::required("older", older));
  }
};

using ChatCloseThreadArgs = NoArgs<"chat_close_thread">;

struct ChatFollowThreadArgs {
  static constexpr std::string_view command = "chat_follow_thread";
  core::Uuid conversation_id;
  core::Uuid root_id;
  // The wanted state, not a toggle: true to follow, false to stop.
  bool following = false;
  auto fields() {
    return arg::fields(arg::required("conversationId", conversation_id),
                       arg::required("rootId", root_id), arg::required("following", following));
  }
};

struct ChatReadThreadArgs {
  static constexpr std::string_view command = "chat_read_thread";
  core::Uuid root_id;
  std::int64_t seq = 0;
  auto fields() { return arg::fields(arg::required("rootId", root_id), arg::required("seq", seq)); }
};

// Deleting and hiding.

using ChatDeleteGroupArgs = OnConversation<"chat_delete_group">;

struct ChatClearArgs {
  static constexpr std::string_view command = "chat_clear";
  core::Uuid conversation_id;
  // Required despite the initial false, so the page has to say outright whether the clearing is
  // for both sides.
  bool for_both = false;
  auto fields() {
    return arg::fields(arg::required("conversationId", conversation_id),
                       arg::required("forBoth", for_both));
  }
};

// A command on some messages of one chat.
template <CommandName Name>
struct OnMessages {
  // A template argument of class type has static storage, so this view stays valid for the whole
  // run of the program.
  static constexpr std::string_view command = Name.view();
  core::Uuid conversation_id;
  std::vector<core::Uuid> ids;
  auto fields() {
    return arg::fields(arg::required("conversationId", conversation_id), arg::required("ids", ids));
  }
};

using ChatHideMessagesArgs = OnMessages<"chat_hide_messages">;
using ChatDeleteManyArgs = OnMessages<"chat_delete_many">;

// Scheduled messages.

using ChatScheduledArgs = OnConversation<"chat_scheduled">;
using ChatCancelScheduledArgs = OnId<"chat_cancel_scheduled">;
using ChatSendScheduledNowArgs = OnId<"chat_send_scheduled_now">;

struct ChatRescheduleArgs {
  static constexpr std::string_view command = "chat_reschedule";
  core::Uuid id;
  // Kept as the text the page sent. No time is parsed at this level; the handler passes the string
  // on to the core.
  std::string send_at;
  auto fields() { return arg::fields(arg::required("id", id), arg::required("sendAt", send_at)); }
};

struct ChatEditScheduledArgs {
  static constexpr std::string_view command = "chat_edit_scheduled";
  core::Uuid id;
  std::string body;
  auto fields() { return arg::fields(arg::required("id", id), arg::required("body", body)); }
};

// Folders, pinned and marked chats.

using FoldersRefreshArgs = NoArgs<"folders_refresh">;
using FolderDeleteArgs = OnId<"folder_delete">;

struct FolderCreateArgs {
  static constexpr std::string_view command = "folder_create";
  chat::FolderInput def;
  auto fields() { return arg::fields(arg::required("def", def)); }
};

struct FolderUpdateArgs {
  static constexpr std::string_view command = "folder_update";
  core::Uuid id;
  // The whole folder definition comes with an update, in the same type that creation uses, and not
  // as a list of changes.
  chat::FolderInput def;
  auto fields() { return arg::fields(arg::required("id", id), arg::required("def", def)); }
};

struct FoldersReorderArgs {
  static constexpr std::string_view command = "folders_reorder";
  // The position in the list carries the meaning here, so the order has to survive on the way to
  // the core.
  std::vector<core::Uuid> ids;
  auto fields() { return arg::fields(arg::required("ids", ids)); }
};

struct ChatSetPinsArgs {
  static constexpr std::string_view command = "chat_set_pins";
  std::optional<core::Uuid> folder_id;  // none: the chat list's own pins
  std::vector<core::Uuid> chat_ids;
  auto fields() {
    return arg::fields(arg::optional("folderId", folder_id), arg::required("chatIds", chat_ids));
  }
};

struct ChatMarkUnreadArgs {
  static constexpr std::string_view command = "chat_mark_unread";
  core::Uuid conversation_id;
  // Both values are requests: true sets the mark and false takes it away.
  bool unread = false;
  auto fields() {
    return arg::fields(arg::required("conversationId", conversation_id),
                       arg::required("unread", unread));
  }
};

struct ChatArchiveArgs {
  static constexpr std::string_view command = "chat_archive";
  core::Uuid conversation_id;
  bool on = false;
  auto fields() {
    return arg::fields(arg::required("conversationId", conversation_id), arg::required("on", on));
  }
};

// Invites.

using MyInvitesArgs = NoArgs<"my_invites">;
using CreateInviteArgs = NoArgs<"create_invite">;

struct RevokeInviteArgs {
  static constexpr std::string_view command = "revoke_invite";
  std::string code;
  auto fields() { return arg::fields(arg::required("code", code)); }
};

}  // namespace zelto::desktop
