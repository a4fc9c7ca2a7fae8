/*
 * Connects the page's commands for folders, chat flags, pinned chats and invites to the chat core.
 * Commands with nothing to report go through add_null_command, whose lambdas get a plain client
 * reference and just return the core's work. The two invite commands that return data take the
 * client handle instead and pass it with their work to answer_record, which writes the result as
 * JSON. The four folder changes share one core function and differ in the request object they give
 * it.
 */
#include "desktop/commands/organise/organise_commands.hpp"

#include <string>
#include <utility>

#include "core/chat/folders/folders_load.hpp"
#include "core/chat/folders/folders_write.hpp"
#include "core/chat/organise/chat_flags.hpp"
#include "core/chat/organise/invites.hpp"
#include "core/chat/organise/pinned_chats.hpp"
#include "core/json/json_writer.hpp"
#include "desktop/commands/client_command.hpp"
#include "desktop/commands/command_row.hpp"
#include "desktop/commands/organise/organise_args.hpp"
#include "desktop/commands/typed_handler.hpp"

namespace zelto::desktop {
namespace {

using chat::Uuid;

// The unnamed ChatClient is still needed: a coroutine keeps its by-value parameters in its frame,
// so the client lives until the work is done, though the body doesn't mention it. T is deduced
// from the work passed in.
template <class T>
boost::asio::awaitable<CommandOutcome> answer_record(
    boost::asio::awaitable<core::CoreResult<T>> work, ChatClient) {
  auto record = co_await std::move(work);
  if (!record) co_return command_failure(record.error());
  core::json::Writer writer;
  // The chat:: prefix turns off argument-dependent lookup, so a write_json for a new record type
  // must be declared in a header included above this template.
  chat::write_json(writer, *record);
  co_return RawJson::from_writer(writer.take());
}

}  // namespace

// An empty list at the end of a row stands for a command without arguments, matching the NoArgs
// types. `folderId` is the only optional argument here, as in ChatSetPinsArgs.
std::vector<CommandEntry> organise_command_rows() {
  using namespace arg_rules;
  const std::vector<SharedState> core_state{S::core};
  return {
      command_row<FoldersRefreshArgs>(Runs::task, core_state, {}),
      command_row<FolderCreateArgs>(Runs::task, core_state, {rec("def", "FolderInput")}),
      command_row<FolderUpdateArgs>(Runs::task, core_state,
                                    {uuid("id"), rec("def", "FolderInput")}),
      command_row<FolderDeleteArgs>(Runs::task, core_state, {uuid("id")}),
      command_row<FoldersReorderArgs>(Runs::task, core_state, {req("ids", ArgType::uuid_list)}),
      command_row<ChatSetPinsArgs>(
          Runs::task, core_state,
          {opt("folderId", ArgType::uuid), req("chatIds", ArgType::uuid_list)}),
      command_row<ChatMarkUnreadArgs>(Runs::task, core_state, {conv(), flag("unread")}),
      command_row<ChatArchiveArgs>(Runs::task, core_state, {conv(), flag("on")}),
      command_row<MyInvitesArgs>(Runs::task, core_state, {}),
      command_row<CreateInviteArgs>(Runs::task, core_state, {}),
      command_row<RevokeInviteArgs>(Runs::task, core_state, {text("code")}),
  };
}

HandlerSet organise_command_handlers(ShellContext& context) {
  HandlerSet h;
  // These lambdas don't touch the client's lifetime; they get a reference and return work that
  // uses it. Data the work needs later has to be handed to it, because `a` ends with the lambda.
  add_null_command<ChatMarkUnreadArgs>(
      h, context, [](chat::CoreClient& client, ChatMarkUnreadArgs a) {
        return chat::chat_mark_unread(client, a.conversation_id, a.unread);
      });
  add_null_command<ChatArchiveArgs>(h, context, [](chat::CoreClient& client, ChatArchiveArgs a) {
    return chat::chat_archive(client, a.conversation_id, a.on);
  });
  add_null_command<FoldersRefreshArgs>(
      h, context,
      [](chat::CoreClient& client, FoldersRefreshArgs) { return chat::folders_load(client); });
  // The type of the request object tells folders_write what to do: FolderCreate has only a
  // definition, FolderUpdate adds the id, FolderDelete is an id alone and FolderReorder is the
  // list of ids.
  add_null_command<FolderCreateArgs>(h, context, [](chat::CoreClient& client, FolderCreateArgs a) {
    return chat::folders_write(client, chat::FolderCreate{std::move(a.def)});
  });
  add_null_command<FolderUpdateArgs>(h, context, [](chat::CoreClient& client, FolderUpdateArgs a) {
    return chat::folders_write(client, chat::FolderUpdate{a.id, std::move(a.def)});
  });
  add_null_command<FolderDeleteArgs>(h, context, [](chat::CoreClient& client, FolderDeleteArgs a) {
    return chat::folders_write(client, chat::FolderDelete{a.id});
  });
  add_null_command<FoldersReorderArgs>(
      h, context, [](chat::CoreClient& client, FoldersReorderArgs a) {
        return chat::folders_write(client, chat::FolderReorder{std::move(a.ids)});
      });
  // An empty `folder_id` is passed on as it is, so the core and not this handler tells the chat
  // list's pins from a folder's.
  add_null_command<ChatSetPinsArgs>(h, context, [](chat::CoreClient& client, ChatSetPinsArgs a) {
    return chat::chat_set_pins(client, a.folder_id, std::move(a.chat_ids));
  });
  add_command<MyInvitesArgs>(h, with_client(context, [](ChatClient client, MyInvitesArgs) {
                               // The work must exist before `client` is moved in the next line,
                               // because it is built from *client.
                               auto work = chat::my_invites(*client);
                               return answer_record(std::move(work), std::move(client));
                             }));
  add_command<CreateInviteArgs>(h, with_client(context, [](ChatClient client, CreateInviteArgs) {
                                  auto work = chat::create_invite(*client);
                                  return answer_record(std::move(work), std::move(client));
                                }));
  add_null_command<RevokeInviteArgs>(h, context, [](chat::CoreClient& client, RevokeInviteArgs a) {
    return chat::revoke_invite(client, std::move(a.code));
  });
  return h;
}

}  // namespace zelto::desktop
