/*
 * Sends the single-sticker requests and the picker's order, and keeps the held sticker state in
 * step. Changing an emoji and deleting reload that state only after a success. Reordering shows
 * its result first and reloads after any outcome.
 */
#include "core/chat/stickers/sticker_changes.hpp"

#include <optional>
#include <utility>

#include "core/base/text_trim.hpp"
#include "core/chat/client/my_stickers.hpp"
#include "core/chat/stickers/my_stickers_fetch.hpp"
#include "core/chat/stickers/sticker_bodies.hpp"
#include "core/session/authorized_call.hpp"

namespace zelto::chat {

namespace asio = boost::asio;

namespace {

std::string sticker_path(const core::Uuid& sticker_id) {
  return "v1/stickers/" + sticker_id.to_string();
}

// The new order goes to the page before the server has answered; a load already under way may
// still store the old one, but the reload after the request starts later and decides.
void show_picker_order(CoreClient& client, const std::vector<core::Uuid>& pack_ids) {
  // The callback returns a copy of the whole state, so the event can be sent after the access to
  // the state has ended. When nothing is loaded the copy is empty and the page hears nothing.
  std::optional<MyStickers> shown = client.chat().with([&](ChatState& state) {
    // Only the order is replaced; the rest of the held state stays.
    if (state.account_lists.stickers) state.account_lists.stickers->picker = pack_ids;
    return state.account_lists.stickers;
  });
  if (shown) chat_emit_client_event(client, events::Stickers{std::move(*shown)});
}

}  // namespace

asio::awaitable<core::CoreResult<core::StickerInfo>> api_sticker_info(CoreClient& client,
                                                                      core::Uuid sticker_id) {
  auto calling = core::chat_authorized_call<core::StickerInfo>(client.session(), "GET",
                                                               sticker_path(sticker_id));
  co_return co_await std::move(calling);
}

asio::awaitable<core::CoreResult<core::Sticker>> stickers_set_emoji(CoreClient& client,
                                                                    core::Uuid sticker_id,
                                                                    std::string emoji) {
  auto calling =
      core::chat_authorized_call<core::Sticker>(client.session(), "PATCH", sticker_path(sticker_id),
                                                emoji_body(core::trim_white_space(emoji)));
  // The request finishes before stickers_reload_after is called, so the reload starts after the
  // change and takes a later generation. A refusal passes through without a reload.
  auto reloading = stickers_reload_after(client, co_await std::move(calling));
  co_return co_await std::move(reloading);
}

asio::awaitable<core::CoreResult<void>> stickers_delete(CoreClient& client, core::Uuid sticker_id) {
  auto calling =
      core::chat_authorized_call<void>(client.session(), "DELETE", sticker_path(sticker_id));
  auto reloading = stickers_reload_after(client, co_await std::move(calling));
  co_return co_await std::move(reloading);
}

asio::awaitable<core::CoreResult<void>> stickers_reorder(CoreClient& client,
                                                         std::vector<core::Uuid> pack_ids) {
  show_picker_order(client, pack_ids);
  // The body is built from the same ids the page was just shown.
  auto calling = core::chat_authorized_call<void>(client.session(), "PUT", "v1/stickers/mine/order",
                                                  ids_body(pack_ids));
  core::CoreResult<void> ordered = co_await std::move(calling);
  // Calls the reload directly because stickers_reload_after would skip it on a refusal and leave
  // the refused order showing. The held order changes back only once a load stores its answer.
  auto reloading = stickers_reload_mine(client);
  co_await std::move(reloading);
  // The answer is the PUT's own outcome, whatever the reload did.
  co_return ordered;
}

}  // namespace zelto::chat
