/*
 * Handles the commands on the user's stickers by reading untyped arguments by key, starting the
 * matching core operation and passing its awaitable on with the client. Reading a sticker or
 * changing its emoji answers with the sticker record, while refreshing, deleting and reordering
 * answer null. Keys are plain strings here, so a misspelled one still compiles and simply yields
 * the fallback value.
 */
#include "desktop/commands/sticker_commands.hpp"

#include <string>
#include <utility>

#include "core/chat/stickers/my_stickers_fetch.hpp"
#include "core/chat/stickers/sticker_changes.hpp"
#include "desktop/commands/client_command.hpp"
#include "desktop/commands/sticker_answer.hpp"

namespace zelto::desktop {
namespace {

using Client = ChatClient;
using chat::Uuid;

// The dispatcher has read every plain argument against the command table, so it is there.
Uuid id_of(const Arguments& args) { return args.uuid("id").value_or(Uuid{}); }

}  // namespace

HandlerSet sticker_command_handlers(ShellContext& context) {
  HandlerSet handlers;
  handlers["stickers_refresh"] = with_client_args(context, [](Client client, const Arguments&) {
    // The work takes its reference from *client before the client is moved into the answer, so
    // these two lines must keep their order.
    auto work = chat::stickers_fetch_mine(*client);
    return answer_null(std::move(work), std::move(client));
  });
  handlers["sticker_info"] = with_client_args(context, [](Client client, const Arguments& args) {
    auto work = chat::api_sticker_info(*client, id_of(args));
    return answer_sticker_record(std::move(work), std::move(client));
  });
  handlers["sticker_set_emoji"] =
      with_client_args(context, [](Client client, const Arguments& args) {
        auto work = chat::stickers_set_emoji(*client, id_of(args), args.text("emoji").value_or(""));
        return answer_sticker_record(std::move(work), std::move(client));
      });
  handlers["sticker_delete"] = with_client_args(context, [](Client client, const Arguments& args) {
    auto work = chat::stickers_delete(*client, id_of(args));
    return answer_null(std::move(work), std::move(client));
  });
  handlers["stickers_reorder"] =
      with_client_args(context, [](Client client, const Arguments& args) {
        // The ids go on in the order received, as that order is the new arrangement.
        auto work = chat::stickers_reorder(*client, args.uuids("ids"));
        return answer_null(std::move(work), std::move(client));
      });
  return handlers;
}

}  // namespace zelto::desktop
