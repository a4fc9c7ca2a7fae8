/*
 * Answers the thread commands by turning a call's arguments into core calls on the client. The
 * bodies read their arguments by key from the `CommandCall`, not from a typed struct, so each key
 * must match the command table. Listing, opening and closing have coroutines of their own, because
 * they shape their answer or have nothing to wait for; the others wrap one core call and answer
 * null.
 */
#include "desktop/commands/thread_commands.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "core/chat/threads/thread_follow.hpp"
#include "core/chat/threads/thread_list.hpp"
#include "core/chat/threads/thread_view.hpp"
#include "core/json/json_writer.hpp"
#include "desktop/commands/client_command.hpp"

namespace zelto::desktop {
namespace {

using Client = ChatClient;
using chat::Uuid;

// The dispatcher has read every plain argument against the command table, so the required ones
// are there.
Uuid uuid_of(const CommandCall& call, std::string_view key) {
  // The nil uuid is never expected in practice; it only gives the function a value to return
  // without throwing.
  return call.args.uuid(key).value_or(Uuid{});
}

// `conversation_id` and `cursor` may be absent and are passed on that way, so the core call
// decides what no conversation and no cursor mean.
boost::asio::awaitable<CommandOutcome> threads(Client client, std::optional<Uuid> conversation_id,
                                               std::optional<std::string> cursor,
                                               bool unread_only) {
  auto listing = chat::chat_threads(*client, conversation_id, std::move(cursor), unread_only);
  auto list = co_await std::move(listing);
  if (!list) co_return command_failure(list.error());
  core::json::Writer writer;
  write_json(writer, *list);
  co_return RawJson::from_writer(writer.take());
}

// The answer holds just the draft and whether the place was found.
boost::asio::awaitable<CommandOutcome> open_thread(Client client, Uuid root_id,
                                                   std::optional<std::int64_t> around_seq) {
  auto opening = chat::chat_open_thread(*client, root_id, around_seq);
  auto opened = co_await std::move(opening);
  if (!opened) co_return command_failure(opened.error());
  core::json::Writer writer;
  writer.begin_object();
  writer.field("draft", opened->draft);
  writer.field("found", opened->found);
  writer.end_object();
  co_return RawJson::from_writer(writer.take());
}

// Closing is a plain call with no failure to report. It is a coroutine only so that it has the
// same shape as the other work, and it takes the client by value to hold it until the call has
// run.
boost::asio::awaitable<CommandOutcome> close_thread(Client client) {
  chat::chat_close_thread(*client);
  co_return nlohmann::json(nullptr);
}

}  // namespace

HandlerSet thread_command_handlers(ShellContext& context) {
  HandlerSet handlers;
  handlers["chat_threads"] = with_client_call(context, [](Client client, const CommandCall& call) {
    // The arguments are read out of `call` now, while the body runs, and the coroutine gets them
    // as values; it must not keep a reference to `call`, which may be gone when it resumes.
    // Without `unreadOnly` the list is not narrowed to unread threads.
    return ClientWork(threads(std::move(client), call.args.uuid("conversationId"),
                              call.args.text("cursor"),
                              call.args.boolean("unreadOnly").value_or(false)));
  });
  handlers["chat_open_thread"] =
      with_client_call(context, [](Client client, const CommandCall& call) {
        // `aroundSeq` stays optional to the end: absent is not turned into 0, so the core call can
        // tell the two apart.
        return ClientWork(open_thread(std::move(client), uuid_of(call, "rootId"),
                                      call.args.integer("aroundSeq")));
      });
  handlers["chat_load_thread"] =
      with_client_call(context, [](Client client, const CommandCall& call) {
        // Without `older` the call passes false.
        auto work = chat::chat_load_thread(*client, uuid_of(call, "rootId"),
                                           call.args.boolean("older").value_or(false));
        return ClientWork(answer_null(std::move(work), std::move(client)));
      });
  handlers["chat_close_thread"] = with_client_call(context, [](Client client, const CommandCall&) {
    return ClientWork(close_thread(std::move(client)));
  });
  handlers["chat_follow_thread"] =
      with_client_call(context, [](Client client, const CommandCall& call) {
        // `following` is the wanted state, so repeating a call asks for the same state again. An
        // absent value counts as false.
        auto work = chat::chat_follow_thread(*client, uuid_of(call, "conversationId"),
                                             uuid_of(call, "rootId"),
                                             call.args.boolean("following").value_or(false));
        return ClientWork(answer_null(std::move(work), std::move(client)));
      });
  handlers["chat_read_thread"] =
      with_client_call(context, [](Client client, const CommandCall& call) {
        // A call with `seq` 42 passes 42; the 0 stands in only if the value is absent.
        auto work = chat::chat_read_thread(*client, uuid_of(call, "rootId"),
                                           call.args.integer("seq").value_or(0));
        return ClientWork(answer_null(std::move(work), std::move(client)));
      });
  return handlers;
}

}  // namespace zelto::desktop
