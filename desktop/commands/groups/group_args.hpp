/*
 * Declares one argument struct per group command, tying the command's name to its typed members.
 * In each struct fields() pairs the key used in the call with the member that holds its value, and
 * marks it required or optional. The same types are the template arguments of the rows and
 * handlers in groups/group_commands.cpp, so a command's name is written once and shared by both.
 */
#pragma once
// The arguments of the group and membership commands: new groups and direct chats, the title,
// members, admins, ownership, restrictions and moderation.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/uuid.hpp"
#include "core/records/moderation.hpp"
#include "desktop/commands/command_args.hpp"

namespace zelto::desktop {

// The keys have to agree with the rules that group_command_rows() lists for the same type: `title`
// as text and `memberIds` as a list of ids.
struct ChatCreateGroupArgs {
  static constexpr std::string_view command = "chat_create_group";
  std::string title;
  std::vector<core::Uuid> member_ids;
  auto fields() {
    return arg::fields(arg::required("title", title), arg::required("memberIds", member_ids));
  }
};

using ChatStartDmArgs = OnUser<"chat_start_dm">;

struct ChatRenameArgs {
  static constexpr std::string_view command = "chat_rename";
  core::Uuid conversation_id;
  std::string title;
  auto fields() {
    return arg::fields(arg::required("conversationId", conversation_id),
                       arg::required("title", title));
  }
};

struct ChatAddMembersArgs {
  static constexpr std::string_view command = "chat_add_members";
  core::Uuid conversation_id;
  std::vector<core::Uuid> user_ids;
  auto fields() {
    return arg::fields(arg::required("conversationId", conversation_id),
                       arg::required("userIds", user_ids));
  }
};

// A command on one member of a chat.
template <CommandName Name>
struct OnMember {
  // The name is a template parameter, so each command gets its own type although the members are
  // alike. The view stays valid because a template parameter object has static storage.
  static constexpr std::string_view command = Name.view();
  core::Uuid conversation_id;
  core::Uuid user_id;
  auto fields() {
    return arg::fields(arg::required("conversationId", conversation_id),
                       arg::required("userId", user_id));
  }
};

using ChatRemoveMemberArgs = OnMember<"chat_remove_member">;
using ChatTransferOwnershipArgs = OnMember<"chat_transfer_ownership">;
using ChatUnrestrictMemberArgs = OnMember<"chat_unrestrict_member">;
using ChatLeaveArgs = OnConversation<"chat_leave">;

struct ChatSetMemberAdminArgs {
  static constexpr std::string_view command = "chat_set_member_admin";
  core::Uuid conversation_id;
  core::Uuid user_id;
  // The key is required, so this false is only the value before reading and does not stand in for
  // a missing `admin`.
  bool admin = false;
  auto fields() {
    return arg::fields(arg::required("conversationId", conversation_id),
                       arg::required("userId", user_id), arg::required("admin", admin));
  }
};

// No seconds: restricted until lifted.
struct ChatRestrictMemberArgs {
  static constexpr std::string_view command = "chat_restrict_member";
  core::Uuid conversation_id;
  core::Uuid user_id;
  // Stays empty when the key is absent, which differs from 0: `seconds` 600 holds 600, no
  // `seconds` holds nothing.
  std::optional<std::uint32_t> seconds;
  auto fields() {
    return arg::fields(arg::required("conversationId", conversation_id),
                       arg::required("userId", user_id), arg::optional("seconds", seconds));
  }
};

struct ChatUpdateModerationArgs {
  static constexpr std::string_view command = "chat_update_moderation";
  core::Uuid conversation_id;
  core::ModerationUpdate update;
  auto fields() {
    return arg::fields(arg::required("conversationId", conversation_id),
                       arg::required("update", update));
  }
};

}  // namespace zelto::desktop
