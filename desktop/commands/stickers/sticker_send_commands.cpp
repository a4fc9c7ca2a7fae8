#include "desktop/commands/stickers/sticker_send_commands.hpp"

#include <utility>

#include "core/chat/client/send_options.hpp"
#include "core/chat/stickers/sticker_send.hpp"
#include "desktop/commands/client_command.hpp"
#include "desktop/commands/command_row.hpp"
#include "desktop/commands/stickers/sticker_args.hpp"
#include "desktop/commands/typed_handler.hpp"

namespace zelto::desktop {

std::vector<CommandEntry> sticker_send_command_rows() {
  using namespace arg_rules;
  return {
      command_row<ChatSendStickerArgs>(
          Runs::task, {S::core},
          {conv(), uuid("clientMsgId"), uuid("stickerId"), rec("options", "SendOptions")}),
  };
}

HandlerSet sticker_send_command_handlers(ShellContext& context) {
  HandlerSet h;
  add_command<ChatSendStickerArgs>(
      h, with_client(context, [](ChatClient client, ChatSendStickerArgs args) {
        chat::StickerSend send{args.conversation_id, args.client_msg_id, args.sticker_id,
                               std::move(args.options)};
        auto sending = chat::chat_send_sticker(*client, std::move(send));
        return answer_null(std::move(sending), std::move(client));
      }));
  return h;
}

}  // namespace zelto::desktop
