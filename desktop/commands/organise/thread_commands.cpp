/*
 * Connects the page's thread commands to the chat core. Listing and opening threads return data,
 * so they have coroutines that write the core's result as JSON. Closing has a coroutine too,
 * though the core's call is not awaited. Loading more, following and marking as read have nothing
 * to return and go through answer_null with the client handle beside the work.
 */
#include "desktop/commands/organise/thread_commands.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "core/chat/threads/thread_follow.hpp"
#include "core/chat/threads/thread_list.hpp"
#include "core/chat/threads/thread_view.hpp"
#include "core/json/json_writer.hpp"
#include "desktop/commands/client_command.hpp"
#include "desktop/commands/command_row.hpp"
#include "desktop/commands/organise/organise_args.hpp"
#include "desktop/commands/typed_handler.hpp"

namespace zelto::desktop {
namespace {

using Client = ChatClient;
using chat::Uuid;

boost::asio::awaitable<CommandOutcome> threads(Client client, std::optional<Uuid> conversation_id,
                                               std::optional<std::string> cursor,
                                               bool unread_only) {
  // Missing filters are handed on as empty optionals, so it is the core that gives "no chat" and
  // "no cursor" their meaning.
  auto listing = chat::chat_threads(*client, conversation_id, std::move(cursor), unread_only);
  auto list = co_await std::move(listing);
  if (!list) co_return command_failure(list.error());
  core::json::Writer writer;
  // Called without a namespace, so the overload can be found through the type of the list.
  write_json(writer, *list);
  co_return RawJson::from_writer(writer.take());
}

boost::asio::awaitable<CommandOutcome> open_thread(Client client, Uuid root_id,
                                                   std::optional<std::int64_t> around_seq) {
  auto opening = chat::chat_open_thread(*client, root_id, around_seq);
  auto opened = co_await std::move(opening);
  if (!opened) co_return command_failure(opened.error());
  core::json::Writer writer;
  // The answer is built by hand from two members of the result, as {"draft": ..., "found": ...}.
  // Another member would reach the page only if it were written here too.
  writer.begin_object();
  writer.field("draft", opened->draft);
  writer.field("found", opened->found);
  writer.end_object();
  co_return RawJson::from_writer(writer.take());
}

// Nothing is awaited, but co_return makes this a coroutine, which gives it the same return type as
// the other handlers. The thread is closed when the coroutine is run, not when the function is
// called.
boost::asio::awaitable<CommandOutcome> close_thread(Client client) {
  chat::chat_close_thread(*client);
  co_return nlohmann::json(nullptr);
}

}  // namespace

// The `opt` rules line up with the optional and defaulted fields of the argument types.
// `unreadOnly` is optional here although its member is a plain bool, because the member has a
// default to fall back on.
std::vector<CommandEntry> thread_command_rows() {
  using namespace arg_rules;
  const std::vector<SharedState> core_state{S::core};
  return {
      command_row<ChatThreadsArgs>(
          Runs::task, core_state,
          {opt("conversationId", ArgType::uuid), opt("cursor", ArgType::text),
           opt("unreadOnly", ArgType::boolean)}),
      command_row<ChatOpenThreadArgs>(Runs::task, core_state,
                                      {uuid("rootId"), opt("aroundSeq", ArgType::integer)}),
      command_row<ChatLoadThreadArgs>(Runs::task, core_state, {uuid("rootId"), flag("older")}),
      command_row<ChatCloseThreadArgs>(Runs::task, core_state, {}),
      command_row<ChatFollowThreadArgs>(Runs::task, core_state,
                                        {conv(), uuid("rootId"), flag("following")}),
      command_row<ChatReadThreadArgs>(Runs::task, core_state,
                                      {uuid("rootId"), req("seq", ArgType::integer)}),
  };
}

HandlerSet thread_command_handlers(ShellContext& context) {
  HandlerSet h;
  add_command<ChatThreadsArgs>(h, with_client(context, [](Client client, ChatThreadsArgs args) {
                                 // The chat id is copied and the cursor moved into the coroutine's
                                 // parameters, which outlast `args`.
                                 return threads(std::move(client), args.conversation_id,
                                                std::move(args.cursor), args.unread_only);
                               }));
  add_command<ChatOpenThreadArgs>(
      h, with_client(context, [](Client client, ChatOpenThreadArgs args) {
        return open_thread(std::move(client), args.root_id, args.around_seq);
      }));
  add_command<ChatLoadThreadArgs>(
      h, with_client(context, [](Client client, ChatLoadThreadArgs args) {
        // `older` goes through unchanged, so one command loads in both directions.
        auto work = chat::chat_load_thread(*client, args.root_id, args.older);
        return answer_null(std::move(work), std::move(client));
      }));
  add_command<ChatCloseThreadArgs>(h, with_client(context, [](Client client, ChatCloseThreadArgs) {
                                     return close_thread(std::move(client));
                                   }));
  add_command<ChatFollowThreadArgs>(
      h, with_client(context, [](Client client, ChatFollowThreadArgs args) {
        // Following needs the chat's id as well as the root's, unlike the other commands on a
        // single thread, which pass the root alone or nothing.
        auto work =
            chat::chat_follow_thread(*client, args.conversation_id, args.root_id, args.following);
        return answer_null(std::move(work), std::move(client));
      }));
  add_command<ChatReadThreadArgs>(
      h, with_client(context, [](Client client, ChatReadThreadArgs args) {
        // `seq` is passed on as the page sent it; this handler doesn't compare it with an earlier
        // position.
        auto work = chat::chat_read_thread(*client, args.root_id, args.seq);
        return answer_null(std::move(work), std::move(client));
      }));
  return h;
}

}  // namespace zelto::desktop
