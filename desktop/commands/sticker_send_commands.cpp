/*
 * Sends a sticker to a conversation: the send options are read as a record first, then joined with
 * the ids and passed to the core, and success answers null.
 */
#include "desktop/commands/sticker_send_commands.hpp"

#include <utility>

#include "core/chat/client/send_options.hpp"
#include "core/chat/stickers/sticker_send.hpp"
#include "desktop/commands/client_command.hpp"

namespace zelto::desktop {

HandlerSet sticker_send_command_handlers(ShellContext& context) {
  HandlerSet handlers;
  handlers["chat_send_sticker"] =
      with_client_call(context, [](ChatClient client, const CommandCall& call) {
        auto options = read_record_arg<chat::SendOptions>(call, "options", chat::send_options_read);
        // Unreadable options end the call before anything is sent. Both returns are wrapped in
        // ClientWork because a lambda's deduced return type must be the same on every path.
        if (!options) return ClientWork(core::fail(std::move(options).error()));
        chat::StickerSend send{call.args.uuid("conversationId").value_or(chat::Uuid{}),
                               call.args.uuid("clientMsgId").value_or(chat::Uuid{}),
                               call.args.uuid("stickerId").value_or(chat::Uuid{}),
                               std::move(options).value()};
        auto sending = chat::chat_send_sticker(*client, std::move(send));
        return ClientWork(answer_null(std::move(sending), std::move(client)));
      });
  return handlers;
}

}  // namespace zelto::desktop
