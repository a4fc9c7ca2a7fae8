/*
 * Connects the page's commands on scheduled messages to the chat core. Every handler has the same
 * two steps: build the core's work from the client, then give the work and the client handle to
 * answer_null. The page therefore gets no data back from any of them, not even from the command
 * that asks for a chat's scheduled messages.
 */
#include "desktop/commands/organise/scheduled_commands.hpp"

#include <string>
#include <utility>

#include "core/chat/scheduled/scheduled_commands.hpp"
#include "desktop/commands/client_command.hpp"
#include "desktop/commands/command_row.hpp"
#include "desktop/commands/organise/organise_args.hpp"
#include "desktop/commands/typed_handler.hpp"

namespace zelto::desktop {
namespace {

using Client = ChatClient;
using chat::Uuid;
using OnId = boost::asio::awaitable<core::CoreResult<void>> (*)(chat::CoreClient&, Uuid);
using OnIdText = boost::asio::awaitable<core::CoreResult<void>> (*)(chat::CoreClient&, Uuid,
                                                                    std::string);

}  // namespace

// Only the first row is about a chat; the others name one scheduled message by its id. The new
// time is declared as text, like the `send_at` string it fills.
std::vector<CommandEntry> scheduled_command_rows() {
  using namespace arg_rules;
  const std::vector<SharedState> core_state{S::core};
  return {
      command_row<ChatScheduledArgs>(Runs::task, core_state, {conv()}),
      command_row<ChatRescheduleArgs>(Runs::task, core_state, {uuid("id"), text("sendAt")}),
      command_row<ChatEditScheduledArgs>(Runs::task, core_state, {uuid("id"), text("body")}),
      command_row<ChatCancelScheduledArgs>(Runs::task, core_state, {uuid("id")}),
      command_row<ChatSendScheduledNowArgs>(Runs::task, core_state, {uuid("id")}),
  };
}

HandlerSet scheduled_command_handlers(ShellContext& context) {
  HandlerSet h;
  add_command<ChatScheduledArgs>(h, with_client(context, [](Client client, ChatScheduledArgs args) {
                                   // Loads for one chat, yet the messages are not in this
                                   // command's answer, which is null on success.
                                   auto work = chat::chat_scheduled(*client, args.conversation_id);
                                   return answer_null(std::move(work), std::move(client));
                                 }));
  add_command<ChatRescheduleArgs>(
      h, with_client(context, [](Client client, ChatRescheduleArgs args) {
        // The time string goes to the core unparsed, so a malformed time is not caught in this
        // handler.
        auto work = chat::chat_reschedule(*client, args.id, std::move(args.send_at));
        return answer_null(std::move(work), std::move(client));
      }));
  add_command<ChatEditScheduledArgs>(
      h, with_client(context, [](Client client, ChatEditScheduledArgs args) {
        auto work = chat::chat_edit_scheduled(*client, args.id, std::move(args.body));
        return answer_null(std::move(work), std::move(client));
      }));
  add_command<ChatCancelScheduledArgs>(
      h, with_client(context, [](Client client, ChatCancelScheduledArgs args) {
        auto work = chat::chat_cancel_scheduled(*client, args.id);
        // Moving the handle leaves the client object where it is, so the reference that the work
        // was built with stays good as long as the handle is kept.
        return answer_null(std::move(work), std::move(client));
      }));
  add_command<ChatSendScheduledNowArgs>(
      h, with_client(context, [](Client client, ChatSendScheduledNowArgs args) {
        // The id is all that is passed: the text and time of the message are not sent again by the
        // page.
        auto work = chat::chat_send_scheduled_now(*client, args.id);
        return answer_null(std::move(work), std::move(client));
      }));
  return h;
}

}  // namespace zelto::desktop
