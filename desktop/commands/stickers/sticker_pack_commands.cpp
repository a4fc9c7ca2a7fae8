/*
 * Connects the commands on sticker packs to the core's pack calls. Most bodies start one call on
 * the client and wrap it, as a record where the page needs the pack or the listing, as null where
 * success is enough. Making a pack takes two calls in a row and so has a coroutine of its own. The
 * rows and the handlers are keyed by the same argument structs, so a new command needs an entry in
 * both functions.
 */
#include "desktop/commands/stickers/sticker_pack_commands.hpp"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/chat/stickers/my_stickers_fetch.hpp"
#include "core/chat/stickers/sticker_packs.hpp"
#include "core/records/sticker_pack.hpp"
#include "desktop/commands/client_command.hpp"
#include "desktop/commands/command_row.hpp"
#include "desktop/commands/stickers/sticker_answer.hpp"
#include "desktop/commands/stickers/sticker_args.hpp"
#include "desktop/commands/typed_handler.hpp"

namespace zelto::desktop {
namespace {

using Client = ChatClient;
using chat::Uuid;

// The new pack as the server answered it, whatever the reload after it finds.
boost::asio::awaitable<CommandOutcome> create(Client client, std::string title,
                                              core::PackVisibility visibility) {
  // The kind `upload` is fixed here; the command has no argument for it, so the page cannot choose
  // another.
  auto creating = chat::stickers_create_pack(*client, std::move(title), "upload", visibility);
  // The creation is awaited in full before the reload is started. Its result is handed on whole,
  // with no test here, so an error travels in the same value as a new pack would.
  auto reloading = chat::stickers_reload_after(*client, co_await std::move(creating));
  // The client is moved only now, after both calls above have used it; the answer then keeps it
  // until the reload is done.
  auto answering = answer_sticker_record(std::move(reloading), std::move(client));
  co_return co_await std::move(answering);
}

}  // namespace

std::vector<CommandEntry> sticker_pack_command_rows() {
  using namespace arg_rules;
  const std::vector<SharedState> core_state{S::core};
  // The creation and the update take the same two names, but the first requires one and the second
  // may leave it out.
  const std::vector<std::string_view> visibility{"private", "shared"};
  return {
      command_row<StickerPackAddedArgs>(Runs::task, core_state, {uuid("id"), flag("on")}),
      command_row<StickerPackOrderArgs>(Runs::task, core_state,
                                        {uuid("id"), req("ids", ArgType::uuid_list)}),
      command_row<StickerPackDeleteArgs>(Runs::task, core_state, {uuid("id")}),
      command_row<StickerPackUpdateArgs>(
          Runs::task, core_state,
          {uuid("id"), opt("title", ArgType::text), opt_pick("visibility", visibility)}),
      command_row<StickerPackCreateArgs>(Runs::task, core_state,
                                         {text("title"), pick("visibility", visibility)}),
      command_row<StickerPackArgs>(Runs::task, core_state, {uuid("id")}),
      command_row<StickerPacksBrowseArgs>(Runs::task, core_state, {opt("query", ArgType::text)}),
  };
}

// Each body runs to its end without waiting: it builds the awaitable and returns it, and the
// calls' results are read later inside that awaitable.
HandlerSet sticker_pack_command_handlers(ShellContext& context) {
  HandlerSet h;
  add_command<StickerPackCreateArgs>(
      h, with_client(context, [](Client client, StickerPackCreateArgs args) {
        // `create` takes the client by value, so the coroutine owns it across both of its steps.
        return create(std::move(client), std::move(args.title), args.visibility);
      }));
  add_command<StickerPackArgs>(h, with_client(context, [](Client client, StickerPackArgs args) {
                                 auto work = chat::stickers_fetch_pack(*client, args.id);
                                 return answer_sticker_record(std::move(work), std::move(client));
                               }));
  add_command<StickerPackUpdateArgs>(
      h, with_client(context, [](Client client, StickerPackUpdateArgs args) {
        // Title and visibility go on as optionals, so the core call can still tell what was not
        // given from what was given empty.
        auto work =
            chat::stickers_update_pack(*client, args.id, std::move(args.title), args.visibility);
        return answer_sticker_record(std::move(work), std::move(client));
      }));
  add_command<StickerPackDeleteArgs>(
      h, with_client(context, [](Client client, StickerPackDeleteArgs args) {
        auto work = chat::stickers_delete_pack(*client, args.id);
        return answer_null(std::move(work), std::move(client));
      }));
  add_command<StickerPackAddedArgs>(
      h, with_client(context, [](Client client, StickerPackAddedArgs args) {
        // `on` is the wanted state, not a switch: sending true twice asks for the same thing
        // twice.
        auto work = chat::stickers_set_pack_added(*client, args.id, args.on);
        return answer_null(std::move(work), std::move(client));
      }));
  add_command<StickerPackOrderArgs>(
      h, with_client(context, [](Client client, StickerPackOrderArgs args) {
        // Unlike the reordering of the picker, which answers null, this gives a record back.
        auto work = chat::stickers_order_pack(*client, args.id, std::move(args.ids));
        return answer_sticker_record(std::move(work), std::move(client));
      }));
  add_command<StickerPacksBrowseArgs>(
      h, with_client(context, [](Client client, StickerPacksBrowseArgs args) {
        // The listing goes through the same helper as a single pack, since the helper is a
        // template over whatever record the work yields.
        auto work = chat::stickers_browse_packs(*client, std::move(args.query));
        return answer_sticker_record(std::move(work), std::move(client));
      }));
  return h;
}

}  // namespace zelto::desktop
