/*
 * Each command's arguments are a plain struct: a compile-time command name, typed members, and a
 * fields() list that ties every wire key to a member and says whether the key may be left out. The
 * struct type is the link between the two halves of a command, since the same type is given to
 * command_row and to add_command in space_commands.cpp. Commands that need just one id, or the
 * same three fields, share a template and differ by the name in its argument. A key spelled or
 * marked differently here and in the table row would make the two halves disagree.
 */
#pragma once
// The arguments of the spaces, channels and safety commands: spaces and their members and
// channels, message requests, reports, contacts and blocks.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/uuid.hpp"
#include "core/chat/safety/report_draft.hpp"
#include "core/chat/spaces/new_channel.hpp"
#include "desktop/commands/command_args.hpp"

namespace zelto::desktop {

// Spaces.

using SpacesRefreshArgs = NoArgs<"spaces_refresh">;
using SpaceLeaveArgs = OnSpace<"space_leave">;
using SpaceJoinArgs = OnSpace<"space_join">;
using SpaceGetArgs = OnSpace<"space_get">;

// Only what is given changes.
struct SpaceUpdateArgs {
  static constexpr std::string_view command = "space_update";
  core::Uuid space_id;
  // Both stay nullopt when left out, which is distinct from a given empty string, so the update
  // can tell "leave alone" from "set".
  std::optional<std::string> name;
  std::optional<std::string> icon;
  auto fields() {
    return arg::fields(arg::required("spaceId", space_id), arg::optional("name", name),
                       arg::optional("icon", icon));
  }
};

struct SpaceCreateArgs {
  static constexpr std::string_view command = "space_create";
  std::string name;
  std::optional<std::string> icon;
  // The key is required, so this false is just the value before the arguments are read, never a
  // default the caller can rely on.
  bool open = false;
  std::vector<core::Uuid> member_ids;
  bool company = false;
  auto fields() {
    // A left-out company stays false and the handler cannot tell that from a given false. A
    // left-out icon stays nullopt, so there the difference is kept.
    return arg::fields(arg::required("name", name), arg::optional("icon", icon),
                       arg::required("open", open), arg::required("memberIds", member_ids),
                       arg::defaulted("company", company));
  }
};

struct SpaceSetRoleArgs {
  static constexpr std::string_view command = "space_set_role";
  core::Uuid space_id;
  core::Uuid user_id;
  // Kept as plain text: nothing in this struct checks which roles exist.
  std::string role;
  auto fields() {
    return arg::fields(arg::required("spaceId", space_id), arg::required("userId", user_id),
                       arg::required("role", role));
  }
};

struct SpaceRemoveMemberArgs {
  static constexpr std::string_view command = "space_remove_member";
  core::Uuid space_id;
  core::Uuid user_id;
  auto fields() {
    return arg::fields(arg::required("spaceId", space_id), arg::required("userId", user_id));
  }
};

struct SpaceAddMembersArgs {
  static constexpr std::string_view command = "space_add_members";
  core::Uuid space_id;
  std::vector<core::Uuid> user_ids;
  auto fields() {
    return arg::fields(arg::required("spaceId", space_id), arg::required("userIds", user_ids));
  }
};

// One page of a space's list that matches a search.
template <CommandName Name>
struct SpacePageArgs {
  // The name comes from the template argument, so "space_members" and "space_channels" are
  // distinct types with identical fields, and each can have its own handler.
  static constexpr std::string_view command = Name.view();
  core::Uuid space_id;
  std::string query;
  std::optional<std::string> cursor;
  auto fields() {
    return arg::fields(arg::required("spaceId", space_id), arg::required("query", query),
                       arg::optional("cursor", cursor));
  }
};

using SpaceMembersArgs = SpacePageArgs<"space_members">;
using SpaceChannelsArgs = SpacePageArgs<"space_channels">;

// Has no space id, unlike SpacePageArgs, because the search runs over spaces and not inside one.
struct SpacesBrowseArgs {
  static constexpr std::string_view command = "spaces_browse";
  std::string query;
  std::optional<std::string> cursor;
  auto fields() {
    return arg::fields(arg::required("query", query), arg::optional("cursor", cursor));
  }
};

// Channels.

struct ChatMembersPageArgs {
  static constexpr std::string_view command = "chat_members_page";
  core::Uuid conversation_id;
  std::string query;
  std::optional<std::string> cursor;
  auto fields() {
    return arg::fields(arg::required("conversationId", conversation_id),
                       arg::required("query", query), arg::optional("cursor", cursor));
  }
};

using ChannelJoinArgs = OnConversation<"channel_join">;

struct ChannelCreateArgs {
  static constexpr std::string_view command = "channel_create";
  core::Uuid space_id;
  // A whole record nested under one key, not fields spread beside spaceId.
  chat::NewChannel channel;
  auto fields() {
    return arg::fields(arg::required("spaceId", space_id), arg::required("channel", channel));
  }
};

// Safety: requests, reports, contacts and blocks.

template <CommandName Name>
struct OnReport {
  static constexpr std::string_view command = Name.view();
  chat::ReportDraft draft;
  // The draft is read by the function named here, so sending and previewing a report go through
  // the same reading rules.
  auto fields() { return arg::fields(arg::required("draft", draft, chat::report_draft_read)); }
};

using ReportSendArgs = OnReport<"report_send">;
using ReportPreviewArgs = OnReport<"report_preview">;
using ChatAcceptRequestArgs = OnConversation<"chat_accept_request">;
using ChatDeclineRequestArgs = OnConversation<"chat_decline_request">;
using PeopleBlockArgs = OnUser<"people_block">;
using PeopleUnblockArgs = OnUser<"people_unblock">;
using PeopleAddContactArgs = OnUser<"people_add_contact">;
using PeopleRemoveContactArgs = OnUser<"people_remove_contact">;
using PeopleBlocksArgs = NoArgs<"people_blocks">;
using PeopleContactsArgs = NoArgs<"people_contacts">;
using PeopleMyLinkArgs = NoArgs<"people_my_link">;
using PeopleMyLinkQrArgs = NoArgs<"people_my_link_qr">;

struct PeopleFindArgs {
  static constexpr std::string_view command = "people_find";
  std::string query;
  auto fields() { return arg::fields(arg::required("query", query)); }
};

}  // namespace zelto::desktop
