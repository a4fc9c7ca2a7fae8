/*
 * Handles the sticker pack commands: creating, reading, changing, deleting, adding, ordering and
 * browsing. Most handlers start one core operation and hand it to an answer helper together with
 * the client. Creating takes two steps, because a reload follows the creation, so it has a
 * coroutine of its own. Arguments are read by key, and an optional one is either given a fallback
 * or passed on as nullopt, depending on the command.
 */
#include "desktop/commands/sticker_pack_commands.hpp"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/chat/stickers/my_stickers_fetch.hpp"
#include "core/chat/stickers/sticker_packs.hpp"
#include "core/records/sticker_pack.hpp"
#include "desktop/commands/client_command.hpp"
#include "desktop/commands/sticker_answer.hpp"

namespace zelto::desktop {
namespace {

using Client = ChatClient;
using chat::Uuid;

// The new pack as the server answered it, whatever the reload after it finds.
boost::asio::awaitable<CommandOutcome> create(Client client, std::string title,
                                              core::PackVisibility visibility) {
  // The client is a by-value parameter, so it stays in this frame across the awaits below.
  auto creating = chat::stickers_create_pack(*client, std::move(title), "upload", visibility);
  // The creation finishes before the reload is set up, and its result, success or failure, is
  // passed in, so the reload step can hand it back as the answer.
  auto reloading = chat::stickers_reload_after(*client, co_await std::move(creating));
  // The client is given away only now, after its last use in this function.
  auto answering = answer_sticker_record(std::move(reloading), std::move(client));
  co_return co_await std::move(answering);
}

// The dispatcher has read every plain argument against the command table (a visibility is one
// of its two words), so they are there.
Uuid id_of(const Arguments& args) { return args.uuid("id").value_or(Uuid{}); }
// Gives nullopt when the argument is absent and leaves the meaning of that to the caller.
std::optional<core::PackVisibility> visibility_of(const Arguments& args) {
  const std::optional<std::string> text = args.text("visibility");
  if (!text) return std::nullopt;
  return core::pack_visibility_from_text(*text);
}

}  // namespace

HandlerSet sticker_pack_command_handlers(ShellContext& context) {
  HandlerSet handlers;
  handlers["sticker_pack_create"] =
      with_client_args(context, [](Client client, const Arguments& args) {
        return create(std::move(client), args.text("title").value_or(""),
                      visibility_of(args).value_or(core::PackVisibility::private_));
      });
  handlers["sticker_pack"] = with_client_args(context, [](Client client, const Arguments& args) {
    auto work = chat::stickers_fetch_pack(*client, id_of(args));
    return answer_sticker_record(std::move(work), std::move(client));
  });
  handlers["sticker_pack_update"] =
      with_client_args(context, [](Client client, const Arguments& args) {
        // No fallbacks here: a call with only a title passes nullopt for the visibility, whereas a
        // fallback to private_ would alter the pack unasked.
        auto work = chat::stickers_update_pack(*client, id_of(args), args.text("title"),
                                               visibility_of(args));
        return answer_sticker_record(std::move(work), std::move(client));
      });
  handlers["sticker_pack_delete"] =
      with_client_args(context, [](Client client, const Arguments& args) {
        auto work = chat::stickers_delete_pack(*client, id_of(args));
        return answer_null(std::move(work), std::move(client));
      });
  handlers["sticker_pack_added"] =
      with_client_args(context, [](Client client, const Arguments& args) {
        // One command covers both directions: true adds the pack and false, also the fallback,
        // takes it away.
        auto work =
            chat::stickers_set_pack_added(*client, id_of(args), args.boolean("on").value_or(false));
        return answer_null(std::move(work), std::move(client));
      });
  handlers["sticker_pack_order"] =
      with_client_args(context, [](Client client, const Arguments& args) {
        auto work = chat::stickers_order_pack(*client, id_of(args), args.uuids("ids"));
        return answer_sticker_record(std::move(work), std::move(client));
      });
  handlers["sticker_packs_browse"] =
      with_client_args(context, [](Client client, const Arguments& args) {
        // The search stays optional, so browsing without one passes nullopt and not an empty
        // string.
        auto work = chat::stickers_browse_packs(*client, args.text("query"));
        return answer_sticker_record(std::move(work), std::move(client));
      });
  return handlers;
}

}  // namespace zelto::desktop
