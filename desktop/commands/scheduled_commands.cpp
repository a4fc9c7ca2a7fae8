#include "desktop/commands/scheduled_commands.hpp"

#include <string>
#include <utility>

#include "core/chat/scheduled/scheduled_commands.hpp"
#include "desktop/commands/client_command.hpp"

namespace zelto::desktop {
namespace {

using Client = ChatClient;
using chat::Uuid;
using OnId = boost::asio::awaitable<core::CoreResult<void>> (*)(chat::CoreClient&, Uuid);
using OnIdText = boost::asio::awaitable<core::CoreResult<void>> (*)(chat::CoreClient&, Uuid,
                                                                    std::string);

// The dispatcher has read every plain argument against the command table, so they are there.
CommandBody on_id(ShellContext& context, std::string_view key, OnId operation) {
  return with_client_call(context, [key, operation](Client client, const CommandCall& call) {
    auto work = operation(*client, call.args.uuid(key).value_or(Uuid{}));
    return ClientWork(answer_null(std::move(work), std::move(client)));
  });
}

CommandBody on_id_text(ShellContext& context, std::string_view text_key, OnIdText operation) {
  return with_client_call(context, [text_key, operation](Client client, const CommandCall& call) {
    auto work = operation(*client, call.args.uuid("id").value_or(Uuid{}),
                          call.args.text(text_key).value_or(""));
    return ClientWork(answer_null(std::move(work), std::move(client)));
  });
}

}  // namespace

HandlerSet scheduled_command_handlers(ShellContext& context) {
  HandlerSet handlers;
  handlers["chat_scheduled"] = on_id(context, "conversationId", &chat::chat_scheduled);
  handlers["chat_reschedule"] = on_id_text(context, "sendAt", &chat::chat_reschedule);
  handlers["chat_edit_scheduled"] = on_id_text(context, "body", &chat::chat_edit_scheduled);
  handlers["chat_cancel_scheduled"] = on_id(context, "id", &chat::chat_cancel_scheduled);
  handlers["chat_send_scheduled_now"] = on_id(context, "id", &chat::chat_send_scheduled_now);
  return handlers;
}

}  // namespace zelto::desktop
