/*
 * Sends a sticker to a conversation as a task: the handler checks for a ready core, gathers the
 * ids and options into one `StickerSend` and starts a coroutine that answers null or the failure.
 */
#include "desktop/commands/stickers/sticker_send_commands.hpp"

#include <utility>

#include "core/chat/client/send_options.hpp"
#include "core/chat/stickers/sticker_send.hpp"
#include "desktop/commands/client_command.hpp"
#include "desktop/commands/command_row.hpp"
#include "desktop/commands/stickers/sticker_args.hpp"
#include "desktop/commands/typed_handler.hpp"
#include "desktop/registry/ready_core.hpp"

namespace zelto::desktop {
namespace {

// The core is held until the send answers: the sticker files live in its media memory.
boost::asio::awaitable<CommandOutcome> send_sticker(std::shared_ptr<const ReadyCore> core,
                                                    chat::StickerSend send) {
  auto sending = chat::chat_send_sticker(*core->client, *core->files, std::move(send));
  co_return null_or_failure(co_await std::move(sending));
}

}  // namespace

// `options` is declared as a record by name, while the ids are plain arguments.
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
      h, [&context](ChatSendStickerArgs args, CommandCall&, Reply reply) {
        // The whole core is fetched here instead of a client alone, because the send also needs
        // `files`. Without a ready core the call fails at once and no task starts.
        auto core = ready_core(context.states);
        if (!core) return reply.fail(command_error_json(core.error()));
        chat::StickerSend send{args.conversation_id, args.client_msg_id, args.sticker_id,
                               std::move(args.options)};
        // The coroutine receives its own shared pointer to the core, so the local result may go
        // when the handler returns.
        answer_from_task(context.runtime, std::move(reply), send_sticker(*core, std::move(send)));
      });
  return h;
}

}  // namespace zelto::desktop
