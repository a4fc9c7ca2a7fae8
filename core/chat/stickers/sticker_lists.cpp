/*
 * Connects the stickers port to the function that loads the user's sticker state, passing its
 * outcome through unchanged.
 */
#include "core/chat/stickers/sticker_lists.hpp"

#include <utility>

#include "core/chat/stickers/my_stickers_fetch.hpp"

namespace zelto::chat {

boost::asio::awaitable<core::CoreResult<void>> StickerLists::fetch_my_stickers(CoreClient& client) {
  auto fetching = stickers_fetch_mine(client);
  co_return co_await std::move(fetching);
}

}  // namespace zelto::chat
