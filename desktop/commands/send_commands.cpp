#include "desktop/commands/send_commands.hpp"

#include <memory>
#include <string>
#include <utility>

#include "core/chat/client/core_client.hpp"
#include "core/chat/client/send_options.hpp"
#include "core/chat/outbox/outbox_discard.hpp"
#include "core/chat/outbox/outbox_send.hpp"
#include "core/json/json_reader.hpp"
#include "desktop/commands/client_command.hpp"

namespace zelto::desktop {
namespace {

using Client = ChatClient;
using chat::Uuid;

// The client reference travels with the coroutine, so the client outlives the work.
boost::asio::awaitable<CommandOutcome> send(Client client, Uuid conversation_id, Uuid client_msg_id,
                                            std::string body, chat::SendOptions options) {
  auto sending =
      chat::chat_send(*client, conversation_id, client_msg_id, std::move(body), std::move(options));
  auto queued = co_await std::move(sending);
  if (!queued) co_return command_failure(queued.error());
  co_return nlohmann::json(nullptr);
}

boost::asio::awaitable<CommandOutcome> retry(Client client, Uuid client_msg_id) {
  auto retrying = chat::chat_retry(*client, client_msg_id);
  co_await std::move(retrying);
  co_return nlohmann::json(nullptr);
}

boost::asio::awaitable<CommandOutcome> discard(Client client, Uuid client_msg_id) {
  auto discarding = chat::chat_discard(*client, client_msg_id);
  co_await std::move(discarding);
  co_return nlohmann::json(nullptr);
}

// The dispatcher has read every argument against the command table, so the values are there.
Uuid client_msg_id_of(const CommandCall& call) {
  return call.args.uuid("clientMsgId").value_or(Uuid{});
}

}  // namespace

HandlerSet send_command_handlers(ShellContext& context) {
  HandlerSet handlers;
  handlers["chat_send"] = with_client_call(context, [](Client client, const CommandCall& call) {
    auto options = read_record_arg<chat::SendOptions>(call, "options", chat::send_options_read);
    if (!options) return ClientWork(core::fail(std::move(options).error()));
    return ClientWork(send(std::move(client), call.args.uuid("conversationId").value_or(Uuid{}),
                           client_msg_id_of(call), call.args.text("body").value_or(""),
                           std::move(options).value()));
  });
  handlers["chat_retry"] = with_client_call(context, [](Client client, const CommandCall& call) {
    return ClientWork(retry(std::move(client), client_msg_id_of(call)));
  });
  handlers["chat_discard"] = with_client_call(context, [](Client client, const CommandCall& call) {
    return ClientWork(discard(std::move(client), client_msg_id_of(call)));
  });
  return handlers;
}

}  // namespace zelto::desktop
