#pragma once
// The lists the client loads, the user's sticker state among them: it is loaded after each
// hello and again when the server says it changed.

#include <boost/asio/awaitable.hpp>

#include "core/base/error.hpp"
#include "core/chat/scheduled/scheduled_lists.hpp"

namespace zelto::chat {

class StickerLists : public ScheduledLists {
 public:
  boost::asio::awaitable<core::CoreResult<void>> fetch_my_stickers(CoreClient& client) override;
};

}  // namespace zelto::chat
