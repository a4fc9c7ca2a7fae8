/*
 * Describes the space and channel commands to the dispatcher and supplies the handlers that run
 * them. A call's arguments arrive as a typed struct from space_args.hpp, with_client adds the chat
 * client, and the lambda builds the core operation as an awaitable. That awaitable then goes,
 * together with the client, into an answer coroutine that waits for it and turns the result into
 * JSON, an id or null, or into a command failure. The rows and the handlers are keyed by the same
 * argument types, so a new command needs an entry in both functions.
 */
#include "desktop/commands/spaces/space_commands.hpp"

#include <optional>
#include <string>
#include <utility>

#include "core/chat/list/spaces_list.hpp"
#include "core/chat/spaces/channels.hpp"
#include "core/chat/spaces/members_page.hpp"
#include "core/chat/spaces/new_channel.hpp"
#include "core/chat/spaces/page_answer.hpp"
#include "core/chat/spaces/space_changes.hpp"
#include "core/chat/spaces/space_members.hpp"
#include "desktop/commands/client_command.hpp"
#include "desktop/commands/command_row.hpp"
#include "desktop/commands/spaces/space_args.hpp"
#include "desktop/commands/typed_handler.hpp"

namespace zelto::desktop {
namespace {

using Client = ChatClient;
using chat::Uuid;

// Each answer takes the client along, so the client outlives the work.
boost::asio::awaitable<CommandOutcome> answer_space(
    boost::asio::awaitable<core::CoreResult<core::Space>> work, Client) {
  // An awaitable is move-only and can be awaited once, hence the move. The unnamed Client
  // parameter sits in this coroutine's frame until the answer is written.
  auto space = co_await std::move(work);
  // A core error becomes an ordinary command outcome here, so the caller gets a failure answer and
  // no exception is needed.
  if (!space) co_return command_failure(space.error());
  co_return RawJson::from_writer(core::json::to_json(*space));
}

// T is deduced from the awaited page, so one body serves the different lists; page_answer_json
// must accept a page of each T used.
template <class T>
boost::asio::awaitable<CommandOutcome> answer_page(
    boost::asio::awaitable<core::CoreResult<core::Page<T>>> work, Client) {
  auto page = co_await std::move(work);
  if (!page) co_return command_failure(page.error());
  co_return RawJson::from_writer(chat::page_answer_json(*page));
}

// The members page reads its search as a view: the text lives in this frame while it runs.
boost::asio::awaitable<core::CoreResult<core::Page<core::Member>>> chat_members(
    chat::CoreClient& client, Uuid conversation_id, std::string search,
    std::optional<std::string> cursor) {
  // Awaiting here, instead of returning the inner awaitable, is what keeps search alive. A plain
  // return would destroy the parameter while the view into it was still in use.
  co_return co_await chat::spaces_members_page(client, conversation_id, search, std::move(cursor));
}

}  // namespace

// Each row gives the argument shapes the command accepts, and they have to match fields() of the
// same struct. For SpaceCreateArgs, the required "open" is a flag and the defaulted "company" is
// an optional boolean. If one side changes alone, a call could pass one check and fail the other.
std::vector<CommandEntry> space_command_rows() {
  using namespace arg_rules;
  // Every command here works through the chat core, so the rows share this one list.
  const std::vector<SharedState> core_state{S::core};
  return {
      command_row<ChatMembersPageArgs>(Runs::task, core_state,
                                       {conv(), text("query"), opt("cursor", ArgType::text)}),
      command_row<ChannelJoinArgs>(Runs::task, core_state, {conv()}),
      command_row<ChannelCreateArgs>(Runs::task, core_state,
                                     {uuid("spaceId"), rec("channel", "NewChannel")}),
      command_row<SpaceLeaveArgs>(Runs::task, core_state, {uuid("spaceId")}),
      command_row<SpaceJoinArgs>(Runs::task, core_state, {uuid("spaceId")}),
      command_row<SpaceUpdateArgs>(
          Runs::task, core_state,
          {uuid("spaceId"), opt("name", ArgType::text), opt("icon", ArgType::text)}),
      command_row<SpaceCreateArgs>(
          Runs::task, core_state,
          {text("name"), opt("icon", ArgType::text), flag("open"),
           req("memberIds", ArgType::uuid_list), opt("company", ArgType::boolean)}),
      command_row<SpaceSetRoleArgs>(Runs::task, core_state,
                                    {uuid("spaceId"), uuid("userId"), text("role")}),
      command_row<SpaceRemoveMemberArgs>(Runs::task, core_state, {uuid("spaceId"), uuid("userId")}),
      command_row<SpaceAddMembersArgs>(Runs::task, core_state,
                                       {uuid("spaceId"), req("userIds", ArgType::uuid_list)}),
      command_row<SpaceMembersArgs>(Runs::task, core_state,
                                    {uuid("spaceId"), text("query"), opt("cursor", ArgType::text)}),
      command_row<SpaceGetArgs>(Runs::task, core_state, {uuid("spaceId")}),
      command_row<SpaceChannelsArgs>(
          Runs::task, core_state, {uuid("spaceId"), text("query"), opt("cursor", ArgType::text)}),
      command_row<SpacesBrowseArgs>(Runs::task, core_state,
                                    {text("query"), opt("cursor", ArgType::text)}),
      command_row<SpacesRefreshArgs>(Runs::task, core_state, {}),
  };
}

HandlerSet space_command_handlers(ShellContext& context) {
  HandlerSet h;
  add_command<SpacesRefreshArgs>(h, with_client(context, [](Client client, SpacesRefreshArgs) {
                                   // The work is built in its own statement before the client is
                                   // moved. In a single call such as answer_null(f(*client),
                                   // std::move(client)) the order of the arguments is unspecified,
                                   // so the client could be emptied before it is dereferenced. The
                                   // same two steps are kept in the handlers below.
                                   auto work = chat::spaces_fetch_list(*client);
                                   return answer_null(std::move(work), std::move(client));
                                 }));
  add_command<SpaceCreateArgs>(h, with_client(context, [](Client client, SpaceCreateArgs args) {
                                 // The wire struct is copied field by field into the core's own
                                 // type, so a field added to SpaceCreateArgs has no effect until
                                 // it is also assigned here.
                                 chat::NewSpace space;
                                 space.name = std::move(args.name);
                                 space.icon = std::move(args.icon);
                                 space.open = args.open;
                                 space.member_ids = std::move(args.member_ids);
                                 space.company = args.company;
                                 auto work = chat::spaces_create(*client, std::move(space));
                                 // Creating answers with an id, not the full space; a caller that
                                 // wants the record can ask with space_get.
                                 return answer_id(std::move(work), std::move(client));
                               }));
  add_command<SpaceUpdateArgs>(
      h, with_client(context, [](Client client, SpaceUpdateArgs args) {
        // Name and icon are passed on as optionals, so a call with only an icon hands over nullopt
        // for the name. The answer is the space record that the update returns.
        auto work =
            chat::spaces_update(*client, args.space_id, std::move(args.name), std::move(args.icon));
        return answer_space(std::move(work), std::move(client));
      }));
  add_command<SpaceGetArgs>(h, with_client(context, [](Client client, SpaceGetArgs args) {
                              auto work = chat::spaces_get(*client, args.space_id);
                              return answer_space(std::move(work), std::move(client));
                            }));
  add_command<SpaceJoinArgs>(h, with_client(context, [](Client client, SpaceJoinArgs args) {
                               // Joining and leaving answer null on success, so the caller learns
                               // only that it worked, not the new state of the space.
                               auto work = chat::spaces_join(*client, args.space_id);
                               return answer_null(std::move(work), std::move(client));
                             }));
  add_command<SpaceLeaveArgs>(h, with_client(context, [](Client client, SpaceLeaveArgs args) {
                                auto work = chat::spaces_leave(*client, args.space_id);
                                return answer_null(std::move(work), std::move(client));
                              }));
  add_command<SpacesBrowseArgs>(h, with_client(context, [](Client client, SpacesBrowseArgs args) {
                                  // The cursor goes through untouched: nullopt when the caller
                                  // gave none, otherwise the text exactly as received. Nothing
                                  // here interprets it.
                                  auto work = chat::spaces_browse_page(
                                      *client, std::move(args.query), std::move(args.cursor));
                                  return answer_page(std::move(work), std::move(client));
                                }));
  add_command<SpaceMembersArgs>(h, with_client(context, [](Client client, SpaceMembersArgs args) {
                                  auto work = chat::spaces_members_list(*client, args.space_id,
                                                                        std::move(args.query),
                                                                        std::move(args.cursor));
                                  return answer_page(std::move(work), std::move(client));
                                }));
  add_command<SpaceAddMembersArgs>(
      h, with_client(context, [](Client client, SpaceAddMembersArgs args) {
        // The list is handed over as received; an empty list or a repeated id is not filtered at
        // this level.
        auto work = chat::spaces_add_members(*client, args.space_id, std::move(args.user_ids));
        return answer_null(std::move(work), std::move(client));
      }));
  add_command<SpaceRemoveMemberArgs>(
      h, with_client(context, [](Client client, SpaceRemoveMemberArgs args) {
        // Both ids have the same type, so the compiler would not notice them swapped: the space
        // comes first, then the user.
        auto work = chat::spaces_remove_member(*client, args.space_id, args.user_id);
        return answer_null(std::move(work), std::move(client));
      }));
  add_command<SpaceSetRoleArgs>(h, with_client(context, [](Client client, SpaceSetRoleArgs args) {
                                  // The role text is not checked here or in the table row beyond
                                  // being text, so an unknown role has to be refused further on
                                  // and comes back as a failure.
                                  auto work = chat::spaces_set_role(
                                      *client, args.space_id, args.user_id, std::move(args.role));
                                  return answer_null(std::move(work), std::move(client));
                                }));
  add_command<SpaceChannelsArgs>(h, with_client(context, [](Client client, SpaceChannelsArgs args) {
                                   // Takes the same path as space_members, and differs in the core
                                   // call and in the item type that answer_page deduces.
                                   auto work = chat::spaces_channels_page(*client, args.space_id,
                                                                          std::move(args.query),
                                                                          std::move(args.cursor));
                                   return answer_page(std::move(work), std::move(client));
                                 }));
  add_command<ChannelCreateArgs>(h, with_client(context, [](Client client, ChannelCreateArgs args) {
                                   auto work = chat::spaces_create_channel(*client, args.space_id,
                                                                           std::move(args.channel));
                                   return answer_id(std::move(work), std::move(client));
                                 }));
  add_command<ChannelJoinArgs>(h, with_client(context, [](Client client, ChannelJoinArgs args) {
                                 // Takes only the conversation id, with no space id, and answers
                                 // with an id where space_join answers null.
                                 auto work =
                                     chat::spaces_join_channel(*client, args.conversation_id);
                                 return answer_id(std::move(work), std::move(client));
                               }));
  add_command<ChatMembersPageArgs>(
      h, with_client(context, [](Client client, ChatMembersPageArgs args) {
        // This goes through chat_members and not straight to the core call, because args ends when
        // this lambda returns while the search is read later as a view. The strings are moved into
        // that coroutine's frame, which lasts as long as the work.
        auto work = chat_members(*client, args.conversation_id, std::move(args.query),
                                 std::move(args.cursor));
        return answer_page(std::move(work), std::move(client));
      }));
  return h;
}

}  // namespace zelto::desktop
