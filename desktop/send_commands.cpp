#include "desktop/send_commands.hpp"

#include <memory>
#include <string>
#include <utility>

#include "core/chat/core_client.hpp"
#include "core/chat/outbox_discard.hpp"
#include "core/chat/outbox_send.hpp"
#include "core/chat/send_options.hpp"
#include "core/json_reader.hpp"
#include "desktop/command_args.hpp"
#include "desktop/command_task.hpp"
#include "desktop/core_setup.hpp"

namespace zelto::desktop {
namespace {

using Client = std::shared_ptr<chat::CoreClient>;
using chat::Uuid;

// g++ 12 takes the recycled frame allocation of Asio's coroutines for a mismatched new/delete.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

// The client reference travels with the coroutine, so the client outlives the work.
boost::asio::awaitable<CommandOutcome> send(Client client, Uuid conversation_id,
                                            Uuid client_msg_id, std::string body,
                                            chat::SendOptions options) {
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

#pragma GCC diagnostic pop

// The table only checks that `options` is an object or array; its fields are read here, and a
// bad one is refused like any argument that does not decode.
core::Result<chat::SendOptions, std::string> read_send_options(const CommandCall& call) {
  const nlohmann::json* raw = call.args.find("options");
  const std::string text =
      raw != nullptr ? raw->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) : "null";
  const std::string prefix = decoding_prefix("options", call.spec->name);
  auto document = core::json::Document::parse(text);
  if (!document) return core::fail(prefix + document.error().message);
  core::json::Reader reader(*document);
  chat::SendOptions options;
  if (auto status = chat::send_options_read(reader, options); !status) {
    return core::fail(prefix + status.error().message);
  }
  if (auto status = reader.done(); !status) return core::fail(prefix + status.error().message);
  return options;
}

// A command that needs the core client; a core that failed to build answers its error at once.
template <class Start>
CommandBody with_client_call(ShellContext& context, Start start) {
  return [&context, start](CommandCall call, Reply reply) {
    auto core = ready_core(context.states);
    if (!core) {
      reply.fail(command_error_json(core.error()));
      return;
    }
    start(context, (*core)->client, call, std::move(reply));
  };
}

// The dispatcher has read every argument against the command table, so the values are there.
Uuid client_msg_id_of(const CommandCall& call) {
  return call.args.uuid("clientMsgId").value_or(Uuid{});
}

}  // namespace

HandlerSet send_command_handlers(ShellContext& context) {
  HandlerSet handlers;
  handlers["chat_send"] = with_client_call(
      context, [](ShellContext& context, const Client& client, const CommandCall& call, Reply reply) {
        auto options = read_send_options(call);
        if (!options) {
          reply.fail(options.error());
          return;
        }
        answer_from_task(context.runtime, std::move(reply),
                         send(client, call.args.uuid("conversationId").value_or(Uuid{}),
                              client_msg_id_of(call), call.args.text("body").value_or(""),
                              std::move(options).value()));
      });
  handlers["chat_retry"] = with_client_call(
      context, [](ShellContext& context, const Client& client, const CommandCall& call, Reply reply) {
        answer_from_task(context.runtime, std::move(reply), retry(client, client_msg_id_of(call)));
      });
  handlers["chat_discard"] = with_client_call(
      context, [](ShellContext& context, const Client& client, const CommandCall& call, Reply reply) {
        answer_from_task(context.runtime, std::move(reply), discard(client, client_msg_id_of(call)));
      });
  return handlers;
}

}  // namespace zelto::desktop
