/*
 * Turns each sticker pack operation into one authorised HTTP call and hands its result or error
 * back to the caller. The operations that change an existing pack, or whether it is added, pass
 * the call's outcome through stickers_reload_after, so the local sticker state has been loaded
 * again by the time they return. Creating, fetching and browsing skip that step. Titles are
 * checked here before a request is built.
 */
#include "core/chat/stickers/sticker_packs.hpp"

#include <utility>

#include "core/base/text_trim.hpp"
#include "core/chat/stickers/my_stickers_fetch.hpp"
#include "core/chat/stickers/pack_title.hpp"
#include "core/chat/stickers/sticker_bodies.hpp"
#include "core/net/form_urlencoded.hpp"
#include "core/records/sticker_pack_list.hpp"
#include "core/session/authorized_call.hpp"

namespace zelto::chat {

namespace asio = boost::asio;
using core::StickerPack;

namespace {

// The common stem of the requests about one pack; callers append "/added" or "/order" to reach its
// sub-resources.
std::string pack_path(const core::Uuid& pack_id) {
  return "v1/sticker-packs/" + pack_id.to_string();
}

}  // namespace

asio::awaitable<core::CoreResult<StickerPack>> stickers_create_pack(
    CoreClient& client, std::string title, std::string source, core::PackVisibility visibility) {
  core::CoreResult<std::string> checked = sticker_pack_title_check(title);
  if (!checked) co_return core::fail(std::move(checked).error());
  // The body takes the title as the check returned it, not the argument as it was given.
  auto calling = core::chat_authorized_call<StickerPack>(
      client.session(), "POST", "v1/sticker-packs", new_pack_body(*checked, visibility, source));
  co_return co_await std::move(calling);
}

asio::awaitable<core::CoreResult<StickerPack>> stickers_fetch_pack(CoreClient& client,
                                                                   core::Uuid pack_id) {
  auto calling =
      core::chat_authorized_call<StickerPack>(client.session(), "GET", pack_path(pack_id));
  co_return co_await std::move(calling);
}

asio::awaitable<core::CoreResult<void>> stickers_delete_pack(CoreClient& client,
                                                             core::Uuid pack_id) {
  auto calling = core::chat_authorized_call<void>(client.session(), "DELETE", pack_path(pack_id));
  // The DELETE is awaited while this argument is built, so the reload cannot start before the
  // server has answered. The outcome goes in whole, because a failed one must come back as the
  // error without a reload.
  auto reloading = stickers_reload_after(client, co_await std::move(calling));
  co_return co_await std::move(reloading);
}

asio::awaitable<core::CoreResult<StickerPack>> stickers_update_pack(
    CoreClient& client, core::Uuid pack_id, std::optional<std::string> title,
    std::optional<core::PackVisibility> visibility) {
  // An absent title stays absent all the way into the body, which tells "leave it as it is" apart
  // from a title to be checked. A checked title replaces the argument, so the body below needs no
  // second variable.
  if (title) {
    core::CoreResult<std::string> checked = sticker_pack_title_check(*title);
    if (!checked) co_return core::fail(std::move(checked).error());
    title = std::move(checked).value();
  }
  auto calling = core::chat_authorized_call<StickerPack>(
      client.session(), "PATCH", pack_path(pack_id), pack_update_body(title, visibility));
  auto reloading = stickers_reload_after(client, co_await std::move(calling));
  co_return co_await std::move(reloading);
}

asio::awaitable<core::CoreResult<void>> stickers_set_pack_added(CoreClient& client,
                                                                core::Uuid pack_id, bool on) {
  // Both directions share one path and differ only in the method.
  auto calling = core::chat_authorized_call<void>(client.session(), on ? "PUT" : "DELETE",
                                                  pack_path(pack_id) + "/added");
  auto reloading = stickers_reload_after(client, co_await std::move(calling));
  co_return co_await std::move(reloading);
}

asio::awaitable<core::CoreResult<StickerPack>> stickers_order_pack(
    CoreClient& client, core::Uuid pack_id, std::vector<core::Uuid> sticker_ids) {
  auto calling = core::chat_authorized_call<StickerPack>(
      client.session(), "PUT", pack_path(pack_id) + "/order", ids_body(sticker_ids));
  // Reloading brings the new order into the local state; the pack returned is still the one from
  // the PUT's answer.
  auto reloading = stickers_reload_after(client, co_await std::move(calling));
  co_return co_await std::move(reloading);
}

asio::awaitable<core::CoreResult<std::vector<StickerPack>>> stickers_browse_packs(
    CoreClient& client, std::optional<std::string> query) {
  std::string path = "v1/sticker-packs";
  // The search only ever goes into the form-encoded query, so it cannot change the path.
  const std::string_view search = query ? core::trim_white_space(*query) : std::string_view{};
  // A query of " cat " asks for "v1/sticker-packs?q=cat"; an absent query, or one of white space
  // only, asks for the bare path.
  if (!search.empty()) path += "?" + core::form_urlencode({{"q", std::string(search)}});
  auto calling = core::chat_authorized_call<core::PackList>(client.session(), "GET", path);
  auto found = co_await std::move(calling);
  if (!found) co_return core::fail(std::move(found).error());
  // Callers get the packs alone, moved out of the list record that the answer was read into.
  co_return std::move(found).value().items;
}

}  // namespace zelto::chat
