/*
 * Carries the page's outgoing-message commands to the chat core's outbox functions. The page names
 * a message by a client message id that it supplies with the send, and the retry and discard
 * commands take an id of the same kind, so no answer has to hand one back. Handlers pass the
 * client and arguments by value into coroutines, which await the core and answer null. Only
 * sending turns a returned error into a command failure.
 */
#include "desktop/commands/messages/send_commands.hpp"

#include <memory>
#include <string>
#include <utility>

#include "core/chat/client/core_client.hpp"
#include "core/chat/client/send_options.hpp"
#include "core/chat/outbox/outbox_discard.hpp"
#include "core/chat/outbox/outbox_send.hpp"
#include "desktop/commands/client_command.hpp"
#include "desktop/commands/command_row.hpp"
#include "desktop/commands/messages/message_args.hpp"
#include "desktop/commands/typed_handler.hpp"

namespace zelto::desktop {
namespace {

using Client = ChatClient;
using chat::Uuid;

// The client reference travels with the coroutine, so the client outlives the work.
boost::asio::awaitable<CommandOutcome> send(Client client, Uuid conversation_id, Uuid client_msg_id,
                                            std::string body, chat::SendOptions options) {
  // The body and options are given up to the core here and must not be read afterwards; the two
  // ids are still usable.
  auto sending =
      chat::chat_send(*client, conversation_id, client_msg_id, std::move(body), std::move(options));
  auto queued = co_await std::move(sending);
  // An error from the core becomes the command's failure. Success answers plain null, because the
  // page already holds the id it sent.
  if (!queued) co_return command_failure(queued.error());
  co_return nlohmann::json(nullptr);
}

boost::asio::awaitable<CommandOutcome> retry(Client client, Uuid client_msg_id) {
  auto retrying = chat::chat_retry(*client, client_msg_id);
  // The call yields nothing that the answer uses. Null follows once the work has finished, and an
  // exception would leave through this line before the answer is made.
  co_await std::move(retrying);
  co_return nlohmann::json(nullptr);
}

// Works like retry: the answer waits for the core to finish, so the page doesn't get its null
// while the discard is still running.
boost::asio::awaitable<CommandOutcome> discard(Client client, Uuid client_msg_id) {
  auto discarding = chat::chat_discard(*client, client_msg_id);
  co_await std::move(discarding);
  co_return nlohmann::json(nullptr);
}

}  // namespace

std::vector<CommandEntry> send_command_rows() {
  using namespace arg_rules;
  return {
      command_row<ChatSendArgs>(
          Runs::task, {S::core},
          {conv(), uuid("clientMsgId"), text("body"), rec("options", "SendOptions")}),
      command_row<ChatRetryArgs>(Runs::task, {S::core}, {uuid("clientMsgId")}),
      command_row<ChatDiscardArgs>(Runs::task, {S::core}, {uuid("clientMsgId")}),
  };
}

HandlerSet send_command_handlers(ShellContext& context) {
  HandlerSet h;
  add_command<ChatSendArgs>(h, with_client(context, [](Client client, ChatSendArgs args) {
                              return send(std::move(client), args.conversation_id,
                                          args.client_msg_id, std::move(args.body),
                                          std::move(args.options));
                            }));
  add_command<ChatRetryArgs>(h, with_client(context, [](Client client, ChatRetryArgs args) {
                               return retry(std::move(client), args.client_msg_id);
                             }));
  add_command<ChatDiscardArgs>(h, with_client(context, [](Client client, ChatDiscardArgs args) {
                                 return discard(std::move(client), args.client_msg_id);
                               }));
  return h;
}

}  // namespace zelto::desktop
