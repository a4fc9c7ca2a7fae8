/*
 * Describes each group command in two halves: group_command_rows() gives its argument rules, where
 * it runs and the state it needs, and group_command_handlers() gives the code that answers it. The
 * argument struct links the halves, since the same type selects the row and the handler. Handlers
 * take their arguments already read into that struct, start one chat operation and answer either
 * an id or null. A new command needs a struct, a row and a handler.
 */
#include "desktop/commands/groups/group_commands.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/chat/groups/chat_create.hpp"
#include "core/chat/groups/member_admin.hpp"
#include "core/chat/groups/member_changes.hpp"
#include "core/chat/groups/member_remove.hpp"
#include "core/records/moderation.hpp"
#include "desktop/commands/client_command.hpp"
#include "desktop/commands/command_row.hpp"
#include "desktop/commands/groups/group_args.hpp"
#include "desktop/commands/typed_handler.hpp"

namespace zelto::desktop {
namespace {

using Client = ChatClient;
using chat::Uuid;

}  // namespace

std::vector<CommandEntry> group_command_rows() {
  using namespace arg_rules;
  const std::vector<SharedState> core_state{S::core};
  // The rules repeat the keys of each struct's fields() and have to stay in step with them. For
  // example ChatRestrictMemberArgs has a conversation, `userId` and an optional `seconds`, matched
  // by conv(), uuid("userId") and opt("seconds", ArgType::uint32). The order of the rows differs
  // from that of the handlers below; the type ties them, not the position.
  return {
      command_row<ChatCreateGroupArgs>(Runs::task, core_state,
                                       {text("title"), req("memberIds", ArgType::uuid_list)}),
      command_row<ChatStartDmArgs>(Runs::task, core_state, {uuid("userId")}),
      command_row<ChatRenameArgs>(Runs::task, core_state, {conv(), text("title")}),
      command_row<ChatAddMembersArgs>(Runs::task, core_state,
                                      {conv(), req("userIds", ArgType::uuid_list)}),
      command_row<ChatRemoveMemberArgs>(Runs::task, core_state, {conv(), uuid("userId")}),
      command_row<ChatLeaveArgs>(Runs::task, core_state, {conv()}),
      command_row<ChatSetMemberAdminArgs>(Runs::task, core_state,
                                          {conv(), uuid("userId"), flag("admin")}),
      command_row<ChatTransferOwnershipArgs>(Runs::task, core_state, {conv(), uuid("userId")}),
      command_row<ChatRestrictMemberArgs>(
          Runs::task, core_state, {conv(), uuid("userId"), opt("seconds", ArgType::uint32)}),
      command_row<ChatUnrestrictMemberArgs>(Runs::task, core_state, {conv(), uuid("userId")}),
      command_row<ChatUpdateModerationArgs>(Runs::task, core_state,
                                            {conv(), rec("update", "ModerationUpdate")}),
  };
}

HandlerSet group_command_handlers(ShellContext& context) {
  HandlerSet h;
  add_command<ChatStartDmArgs>(h, with_client(context, [](Client client, ChatStartDmArgs args) {
                                 // The work is created in its own statement so that `*client` is
                                 // read before `client` is moved from; as arguments of one call
                                 // their order would be unspecified.
                                 auto work = chat::chat_start_dm(*client, args.user_id);
                                 return answer_id(std::move(work), std::move(client));
                               }));
  add_command<ChatCreateGroupArgs>(
      h, with_client(context, [](Client client, ChatCreateGroupArgs args) {
        // The arguments arrive by value and are used once, so the title and the member list are
        // handed over with std::move.
        auto work =
            chat::chat_create_group(*client, std::move(args.title), std::move(args.member_ids));
        return answer_id(std::move(work), std::move(client));
      }));
  // For the null commands the lambda gets a plain reference and does not own the client. It
  // returns just the operation's work, and shaping the answer is left to add_null_command.
  add_null_command<ChatAddMembersArgs>(
      h, context, [](chat::CoreClient& client, ChatAddMembersArgs a) {
        return chat::chat_add_members(client, a.conversation_id, std::move(a.user_ids));
      });
  add_null_command<ChatRenameArgs>(h, context, [](chat::CoreClient& client, ChatRenameArgs a) {
    return chat::chat_rename(client, a.conversation_id, std::move(a.title));
  });
  add_null_command<ChatRemoveMemberArgs>(
      h, context, [](chat::CoreClient& client, ChatRemoveMemberArgs a) {
        return chat::chat_member_remove(client, a.conversation_id, a.user_id);
      });
  add_null_command<ChatLeaveArgs>(h, context, [](chat::CoreClient& client, ChatLeaveArgs a) {
    return chat::chat_leave(client, a.conversation_id);
  });
  add_null_command<ChatSetMemberAdminArgs>(
      h, context, [](chat::CoreClient& client, ChatSetMemberAdminArgs a) {
        return chat::chat_set_member_admin(client, a.conversation_id, a.user_id, a.admin);
      });
  add_null_command<ChatTransferOwnershipArgs>(
      h, context, [](chat::CoreClient& client, ChatTransferOwnershipArgs a) {
        return chat::chat_transfer_ownership(client, a.conversation_id, a.user_id);
      });
  // An empty `seconds` is passed on untouched instead of being replaced by 0, which would be a
  // length of time.
  add_null_command<ChatRestrictMemberArgs>(
      h, context, [](chat::CoreClient& client, ChatRestrictMemberArgs a) {
        return chat::chat_restrict_member(client, a.conversation_id, a.user_id, a.seconds);
      });
  add_null_command<ChatUnrestrictMemberArgs>(
      h, context, [](chat::CoreClient& client, ChatUnrestrictMemberArgs a) {
        return chat::chat_unrestrict_member(client, a.conversation_id, a.user_id);
      });
  add_null_command<ChatUpdateModerationArgs>(
      h, context, [](chat::CoreClient& client, ChatUpdateModerationArgs a) {
        return chat::chat_update_moderation(client, a.conversation_id, a.update);
      });
  return h;
}

}  // namespace zelto::desktop
