/*
 * Turns the space and channel commands of the page into calls on the chat core. Each handler reads
 * its arguments by key, starts from a client handed to it by the `with_client` helpers, builds the
 * core's awaitable and passes it with the client to an answer coroutine. That coroutine awaits the
 * result and turns it into JSON, an id, null or a failure. Handlers are stored under the command's
 * name, so the string here must be the name the page calls.
 */
#include "desktop/commands/space_commands.hpp"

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

namespace zelto::desktop {
namespace {

using Client = ChatClient;
using chat::Uuid;

// Each answer takes the client along, so the client outlives the work.
boost::asio::awaitable<CommandOutcome> answer_space(
    boost::asio::awaitable<core::CoreResult<core::Space>> work, Client) {
  // An awaitable can be awaited only once and only as an rvalue, hence the move. `work` refers to
  // the client, which the unnamed parameter keeps alive in this frame until the answer is ready.
  auto space = co_await std::move(work);
  if (!space) co_return command_failure(space.error());
  co_return RawJson::from_writer(core::json::to_json(*space));
}

// `T` is deduced from the work, so one template serves pages of different records; for
// `chat_members_page` it is `core::Member`. A new record type needs a `page_answer_json` that
// accepts its page.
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
  co_return co_await chat::spaces_members_page(client, conversation_id, search, std::move(cursor));
}

// The dispatcher has read every plain argument against the command table, so they are there.
Uuid uuid_of(const Arguments& args, std::string_view key) {
  // The nil id is a fallback for a key that is absent or not a uuid; it keeps this from reading an
  // empty optional, and it is passed on like any other id.
  return args.uuid(key).value_or(Uuid{});
}
Uuid space_of(const Arguments& args) { return uuid_of(args, "spaceId"); }
// A missing search becomes the empty text, whereas the handlers pass a missing `cursor` on as an
// empty optional, so the core can tell "no cursor" from a given one.
std::string query_of(const Arguments& args) { return args.text("query").value_or(""); }

}  // namespace

HandlerSet space_command_handlers(ShellContext& context) {
  HandlerSet handlers;
  handlers["spaces_refresh"] = with_client_args(context, [](Client client, const Arguments&) {
    // The work is built in its own statement before the client is moved. Inside one call the order
    // of the arguments is not fixed, so `*client` could be read after the move had emptied it. The
    // handlers below keep the same two steps.
    auto work = chat::spaces_fetch_list(*client);
    return answer_null(std::move(work), std::move(client));
  });
  handlers["space_create"] = with_client_args(context, [](Client client, const Arguments& args) {
    chat::NewSpace space;
    // Absent arguments get plain defaults: an empty name and false for both flags. The icon has no
    // default here and is handed over as read, present or not.
    space.name = args.text("name").value_or("");
    space.icon = args.text("icon");
    space.open = args.boolean("open").value_or(false);
    space.member_ids = args.uuids("memberIds");
    space.company = args.boolean("company").value_or(false);
    auto work = chat::spaces_create(*client, std::move(space));
    return answer_id(std::move(work), std::move(client));
  });
  handlers["space_update"] = with_client_args(context, [](Client client, const Arguments& args) {
    // Name and icon go on as optionals without a default, so an argument left out stays distinct
    // from one given as empty text. The answer is the space as the core returns it.
    auto work = chat::spaces_update(*client, space_of(args), args.text("name"), args.text("icon"));
    return answer_space(std::move(work), std::move(client));
  });
  handlers["space_get"] = with_client_args(context, [](Client client, const Arguments& args) {
    auto work = chat::spaces_get(*client, space_of(args));
    return answer_space(std::move(work), std::move(client));
  });
  handlers["space_join"] = with_client_args(context, [](Client client, const Arguments& args) {
    auto work = chat::spaces_join(*client, space_of(args));
    return answer_null(std::move(work), std::move(client));
  });
  handlers["space_leave"] = with_client_args(context, [](Client client, const Arguments& args) {
    auto work = chat::spaces_leave(*client, space_of(args));
    return answer_null(std::move(work), std::move(client));
  });
  handlers["spaces_browse"] = with_client_args(context, [](Client client, const Arguments& args) {
    auto work = chat::spaces_browse_page(*client, query_of(args), args.text("cursor"));
    return answer_page(std::move(work), std::move(client));
  });
  handlers["space_members"] = with_client_args(context, [](Client client, const Arguments& args) {
    auto work =
        chat::spaces_members_list(*client, space_of(args), query_of(args), args.text("cursor"));
    return answer_page(std::move(work), std::move(client));
  });
  handlers["space_add_members"] =
      with_client_args(context, [](Client client, const Arguments& args) {
        auto work = chat::spaces_add_members(*client, space_of(args), args.uuids("userIds"));
        return answer_null(std::move(work), std::move(client));
      });
  handlers["space_remove_member"] =
      with_client_args(context, [](Client client, const Arguments& args) {
        auto work = chat::spaces_remove_member(*client, space_of(args), uuid_of(args, "userId"));
        return answer_null(std::move(work), std::move(client));
      });
  handlers["space_set_role"] = with_client_args(context, [](Client client, const Arguments& args) {
    // An absent role becomes empty text; no list of roles is checked here, so a new role needs no
    // change in this handler.
    auto work = chat::spaces_set_role(*client, space_of(args), uuid_of(args, "userId"),
                                      args.text("role").value_or(""));
    return answer_null(std::move(work), std::move(client));
  });
  handlers["space_channels"] = with_client_args(context, [](Client client, const Arguments& args) {
    auto work =
        chat::spaces_channels_page(*client, space_of(args), query_of(args), args.text("cursor"));
    return answer_page(std::move(work), std::move(client));
  });
  // Takes the whole call instead of only its arguments, because `read_record_arg` reads the nested
  // "channel" record from the call itself.
  handlers["channel_create"] =
      with_client_call(context, [](Client client, const CommandCall& call) {
        auto channel = read_record_arg<chat::NewChannel>(
            call, "channel", [](core::json::Reader& reader, chat::NewChannel& value) {
              return read_json(reader, value);
            });
        // A record that cannot be read ends the command before any core work is built.
        // `ClientWork` holds either this error or the running answer, so both returns need the
        // same wrapper type for the lambda to have one return type.
        if (!channel) return ClientWork(core::fail(std::move(channel).error()));
        auto work =
            chat::spaces_create_channel(*client, space_of(call.args), std::move(channel).value());
        return ClientWork(answer_id(std::move(work), std::move(client)));
      });
  handlers["channel_join"] = with_client_args(context, [](Client client, const Arguments& args) {
    // Joining a channel answers with an id, unlike `space_join`, which answers null.
    auto work = chat::spaces_join_channel(*client, uuid_of(args, "conversationId"));
    return answer_id(std::move(work), std::move(client));
  });
  handlers["chat_members_page"] =
      with_client_args(context, [](Client client, const Arguments& args) {
        // `chat_members` takes the client by reference and the search by value. The client is kept
        // by `answer_page`, and the search text by the coroutine's own frame.
        auto work = chat_members(*client, uuid_of(args, "conversationId"), query_of(args),
                                 args.text("cursor"));
        return answer_page(std::move(work), std::move(client));
      });
  return handlers;
}

}  // namespace zelto::desktop
