/*
 * Connects the page's deleting and hiding commands to the chat core. Three of them share one path:
 * the lambda starts the core's work and hands it to answer_null together with the client. Deleting
 * several messages needs its own coroutine, because its answer is a list of outcomes and not null.
 */
#include "desktop/commands/organise/deletion_commands.hpp"

#include <utility>
#include <vector>

#include "core/chat/deletion/group_delete.hpp"
#include "core/chat/deletion/history_clear.hpp"
#include "core/chat/deletion/messages_delete_many.hpp"
#include "core/chat/deletion/messages_hide.hpp"
#include "core/json/json_writer.hpp"
#include "desktop/commands/client_command.hpp"
#include "desktop/commands/command_row.hpp"
#include "desktop/commands/organise/organise_args.hpp"
#include "desktop/commands/typed_handler.hpp"

namespace zelto::desktop {
namespace {

using chat::Uuid;

boost::asio::awaitable<CommandOutcome> delete_many(ChatClient client, Uuid conversation_id,
                                                   std::vector<Uuid> ids) {
  auto deleting = chat::chat_delete_many_send(*client, conversation_id, std::move(ids));
  auto outcomes = co_await std::move(deleting);
  // This covers a failure of the request as a whole. Results for the messages themselves travel
  // inside the list below.
  if (!outcomes) co_return command_failure(outcomes.error());
  core::json::Writer writer;
  // The array holds one element for each outcome the core returned, in the same order: three
  // outcomes give three elements, and an empty list gives [].
  writer.begin_array();
  for (const chat::DeleteOutcome& outcome : *outcomes) chat::write_json(writer, outcome);
  writer.end_array();
  co_return RawJson::from_writer(writer.take());
}

}  // namespace

// The last two rows take the same arguments and differ only in their argument type, which is what
// ties a row to its command.
std::vector<CommandEntry> deletion_command_rows() {
  using namespace arg_rules;
  const std::vector<SharedState> core_state{S::core};
  return {
      command_row<ChatDeleteGroupArgs>(Runs::task, core_state, {conv()}),
      command_row<ChatClearArgs>(Runs::task, core_state, {conv(), flag("forBoth")}),
      command_row<ChatHideMessagesArgs>(Runs::task, core_state,
                                        {conv(), req("ids", ArgType::uuid_list)}),
      command_row<ChatDeleteManyArgs>(Runs::task, core_state,
                                      {conv(), req("ids", ArgType::uuid_list)}),
  };
}

HandlerSet deletion_command_handlers(ShellContext& context) {
  HandlerSet h;
  add_command<ChatHideMessagesArgs>(
      h, with_client(context, [](ChatClient client, ChatHideMessagesArgs args) {
        // The work is built on its own line while `client` still holds the client. Inside the call
        // below, the order in which arguments are evaluated is not fixed, so `client` could be
        // moved from before it is dereferenced.
        auto work = chat::chat_hide_messages(*client, args.conversation_id, std::move(args.ids));
        // The client handle goes along with the work, which was given only a reference to the
        // client and may still be using it after this lambda has returned.
        return answer_null(std::move(work), std::move(client));
      }));
  add_command<ChatClearArgs>(h, with_client(context, [](ChatClient client, ChatClearArgs args) {
                               auto work =
                                   chat::chat_clear(*client, args.conversation_id, args.for_both);
                               return answer_null(std::move(work), std::move(client));
                             }));
  add_command<ChatDeleteGroupArgs>(
      h, with_client(context, [](ChatClient client, ChatDeleteGroupArgs args) {
        auto work = chat::chat_delete_group(*client, args.conversation_id);
        return answer_null(std::move(work), std::move(client));
      }));
  add_command<ChatDeleteManyArgs>(
      h, with_client(context, [](ChatClient client, ChatDeleteManyArgs args) {
        return delete_many(std::move(client), args.conversation_id, std::move(args.ids));
      }));
  return h;
}

}  // namespace zelto::desktop
