/*
 * Connects the commands on single stickers and on the picker's order to the core's sticker calls.
 * `with_client` hands each body a client and the typed arguments, and the body returns the work as
 * an awaitable that ends in the reply. Work that yields a sticker goes through
 * `answer_sticker_record`, the rest through `answer_null`, which gives the page no data on
 * success.
 */
#include "desktop/commands/stickers/sticker_commands.hpp"

#include <string>
#include <utility>

#include "core/chat/stickers/my_stickers_fetch.hpp"
#include "core/chat/stickers/sticker_changes.hpp"
#include "desktop/commands/client_command.hpp"
#include "desktop/commands/command_row.hpp"
#include "desktop/commands/stickers/sticker_answer.hpp"
#include "desktop/commands/stickers/sticker_args.hpp"
#include "desktop/commands/typed_handler.hpp"

namespace zelto::desktop {
namespace {

using Client = ChatClient;
using chat::Uuid;

}  // namespace

std::vector<CommandEntry> sticker_command_rows() {
  using namespace arg_rules;
  // Every command here works through the client, so all the rows share this one requirement.
  const std::vector<SharedState> core_state{S::core};
  return {
      command_row<StickerDeleteArgs>(Runs::task, core_state, {uuid("id")}),
      command_row<StickerSetEmojiArgs>(Runs::task, core_state, {uuid("id"), text("emoji")}),
      command_row<StickersReorderArgs>(Runs::task, core_state, {req("ids", ArgType::uuid_list)}),
      command_row<StickerInfoArgs>(Runs::task, core_state, {uuid("id")}),
      command_row<StickersRefreshArgs>(Runs::task, core_state, {}),
  };
}

HandlerSet sticker_command_handlers(ShellContext& context) {
  HandlerSet h;
  add_command<StickersRefreshArgs>(h, with_client(context, [](Client client, StickersRefreshArgs) {
                                     // The work is made from `*client` before the client is moved
                                     // into the answer. The two cannot be joined in one call: the
                                     // order in which arguments are evaluated is not fixed, and
                                     // the client could be moved from before it is used. The other
                                     // bodies keep the same two steps.
                                     auto work = chat::stickers_fetch_mine(*client);
                                     return answer_null(std::move(work), std::move(client));
                                   }));
  add_command<StickerInfoArgs>(h, with_client(context, [](Client client, StickerInfoArgs args) {
                                 auto work = chat::api_sticker_info(*client, args.id);
                                 return answer_sticker_record(std::move(work), std::move(client));
                               }));
  add_command<StickerSetEmojiArgs>(
      h, with_client(context, [](Client client, StickerSetEmojiArgs args) {
        // The page gets the sticker's record back, so it can show the result without asking again.
        auto work = chat::stickers_set_emoji(*client, args.id, std::move(args.emoji));
        return answer_sticker_record(std::move(work), std::move(client));
      }));
  add_command<StickerDeleteArgs>(h, with_client(context, [](Client client, StickerDeleteArgs args) {
                                   auto work = chat::stickers_delete(*client, args.id);
                                   return answer_null(std::move(work), std::move(client));
                                 }));
  add_command<StickersReorderArgs>(
      h, with_client(context, [](Client client, StickersReorderArgs args) {
        // The reply carries no list: a success tells the page only that the order was taken.
        auto work = chat::stickers_reorder(*client, std::move(args.ids));
        return answer_null(std::move(work), std::move(client));
      }));
  return h;
}

}  // namespace zelto::desktop
