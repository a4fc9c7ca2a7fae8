#pragma once
// One sticker and its pack as the server has them (GET v1/stickers/{id}), for sending a sticker
// that is in none of the person's packs.

#include <boost/asio/awaitable.hpp>

#include "core/base/error.hpp"
#include "core/base/uuid.hpp"
#include "core/chat/client/core_client.hpp"
#include "core/records/sticker_pack.hpp"

namespace zelto::chat {

// Under the authorised-call rules; an answer that does not read is "client.protocol".
boost::asio::awaitable<core::CoreResult<core::StickerInfo>> api_sticker_info(CoreClient& client,
                                                                             core::Uuid sticker_id);

}  // namespace zelto::chat
