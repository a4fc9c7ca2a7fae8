#pragma once
// What the chat code hands on to the stickers feature (`StickerLists` in core/chat/stickers/),
// which sits in a chat library above the code that calls it: loading the user's sticker state.

#include <boost/asio/awaitable.hpp>

#include "core/base/error.hpp"

namespace zelto::chat {

class CoreClient;

class StickersPort {
 public:
  virtual ~StickersPort() = default;

  // Stores the user's sticker state and emits `stickers`.
  virtual boost::asio::awaitable<core::CoreResult<void>> fetch_my_stickers(CoreClient& client) = 0;
};

}  // namespace zelto::chat
