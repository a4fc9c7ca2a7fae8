/*
 * Asks the server for one sticker through an authorised GET and hands on either the record it read
 * or the call's error, unchanged; nothing in the client's chat state is written here.
 */
#include "core/chat/stickers/sticker_info_get.hpp"

#include <string>

#include "core/session/authorized_call.hpp"

namespace zelto::chat {

boost::asio::awaitable<core::CoreResult<core::StickerInfo>> api_sticker_info(
    CoreClient& client, core::Uuid sticker_id) {
  const std::string path = "v1/stickers/" + sticker_id.to_string();
  auto getting = core::chat_authorized_call<core::StickerInfo>(client.session(), "GET", path);
  auto info = co_await std::move(getting);
  if (!info) co_return core::fail(std::move(info).error());
  co_return std::move(info).value();
}

}  // namespace zelto::chat
