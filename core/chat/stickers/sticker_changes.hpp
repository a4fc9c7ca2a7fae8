#pragma once
// Single stickers and the picker's order on the server. Every request is an authorised call;
// `{id}` is the lower-case hyphenated UUID.

#include <string>
#include <vector>

#include <boost/asio/awaitable.hpp>

#include "core/base/error.hpp"
#include "core/base/uuid.hpp"
#include "core/chat/client/core_client.hpp"
#include "core/records/sticker.hpp"
#include "core/records/sticker_info.hpp"

namespace zelto::chat {

// GET v1/stickers/{id}; changes nothing here.
boost::asio::awaitable<core::CoreResult<core::StickerInfo>> api_sticker_info(CoreClient& client,
                                                                             core::Uuid sticker_id);

// PATCH v1/stickers/{id} {"emoji"} with the emoji trimmed and otherwise unchecked (white space
// alone goes as ""; the server decides). Reloads after a success and answers the server's
// sticker.
boost::asio::awaitable<core::CoreResult<core::Sticker>> stickers_set_emoji(CoreClient& client,
                                                                           core::Uuid sticker_id,
                                                                           std::string emoji);

// DELETE v1/stickers/{id}, no body. Reloads after a success.
boost::asio::awaitable<core::CoreResult<void>> stickers_delete(CoreClient& client,
                                                               core::Uuid sticker_id);

// Shows the new picker order at once (when the state is loaded), then PUT v1/stickers/mine/order
// {"ids"} with the ids as given, then reloads whatever the outcome, so a refused order gives way
// to the server's.
boost::asio::awaitable<core::CoreResult<void>> stickers_reorder(CoreClient& client,
                                                                std::vector<core::Uuid> pack_ids);

}  // namespace zelto::chat
