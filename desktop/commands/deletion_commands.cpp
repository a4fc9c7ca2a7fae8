/*
 * Maps the four deleting commands to calls on the chat client. Each handler reads its values by
 * name from the decoded arguments, starts the core operation and returns a coroutine for the task
 * to await. Three of them answer null on success, while deleting many answers with a list of
 * outcomes.
 */
#include "desktop/commands/deletion_commands.hpp"

#include <utility>
#include <vector>

#include "core/chat/deletion/group_delete.hpp"
#include "core/chat/deletion/history_clear.hpp"
#include "core/chat/deletion/messages_delete_many.hpp"
#include "core/chat/deletion/messages_hide.hpp"
#include "core/json/json_writer.hpp"
#include "desktop/commands/client_command.hpp"

namespace zelto::desktop {
namespace {

using chat::Uuid;

// Holds the client by value, because the deletion works through a plain reference to it and may
// still be running long after the handler has returned.
boost::asio::awaitable<CommandOutcome> delete_many(ChatClient client, Uuid conversation_id,
                                                   std::vector<Uuid> ids) {
  auto deleting = chat::chat_delete_many_send(*client, conversation_id, std::move(ids));
  auto outcomes = co_await std::move(deleting);
  // An error here fails the whole call. Once the operation returns a list, each message's own
  // result travels inside that list, in a successful answer.
  if (!outcomes) co_return command_failure(outcomes.error());
  core::json::Writer writer;
  // Writes one element per outcome, in the order the core returned them, so an empty list is
  // answered as [].
  writer.begin_array();
  for (const chat::DeleteOutcome& outcome : *outcomes) chat::write_json(writer, outcome);
  writer.end_array();
  co_return RawJson::from_writer(writer.take());
}

}  // namespace

HandlerSet deletion_command_handlers(ShellContext& context) {
  HandlerSet handlers;
  handlers["chat_hide_messages"] =
      with_client_args(context, [](ChatClient client, const auto& args) {
        // The work is built from *client before the next statement moves client away. Swapping the
        // two would dereference an emptied pointer.
        auto work = chat::chat_hide_messages(*client, args.uuid("conversationId").value_or(Uuid{}),
                                             args.uuids("ids"));
        // The client goes along with the work so that it outlives the operation that refers to it.
        return answer_null(std::move(work), std::move(client));
      });
  handlers["chat_clear"] = with_client_args(context, [](ChatClient client, const auto& args) {
    // Without a forBoth value the flag passed on is false.
    auto work = chat::chat_clear(*client, args.uuid("conversationId").value_or(Uuid{}),
                                 args.boolean("forBoth").value_or(false));
    return answer_null(std::move(work), std::move(client));
  });
  handlers["chat_delete_group"] =
      with_client_args(context, [](ChatClient client, const auto& args) {
        auto work = chat::chat_delete_group(*client, args.uuid("conversationId").value_or(Uuid{}));
        return answer_null(std::move(work), std::move(client));
      });
  handlers["chat_delete_many"] = with_client_args(context, [](ChatClient client, const auto& args) {
    return delete_many(std::move(client), args.uuid("conversationId").value_or(Uuid{}),
                       args.uuids("ids"));
  });
  return handlers;
}

}  // namespace zelto::desktop
