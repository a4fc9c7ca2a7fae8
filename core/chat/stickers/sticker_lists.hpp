#pragma once
// The stickers feature as the chat code reaches it: the user's sticker state, loaded after each
// hello and again when the server says it changed.

#include <boost/asio/awaitable.hpp>

#include "core/base/error.hpp"
#include "core/chat/client/stickers_port.hpp"

namespace zelto::chat {

class StickerLists final : public StickersPort {
 public:
  boost::asio::awaitable<core::CoreResult<void>> fetch_my_stickers(CoreClient& client) override;
};

}  // namespace zelto::chat
