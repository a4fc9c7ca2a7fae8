#pragma once
// The page's direct ask for a chat's pinned messages: fetched afresh, kept, and answered.

#include <vector>

#include <boost/asio/awaitable.hpp>

#include "core/base/error.hpp"
#include "core/base/uuid.hpp"
#include "core/records/message.hpp"

namespace zelto::chat {

class CoreClient;

// The kept list after a fresh load (empty when the chat's entry is gone by then), or the load's
// failure.
boost::asio::awaitable<core::CoreResult<std::vector<core::Message>>> chat_pins(
    CoreClient& client, core::Uuid conversation_id);

}  // namespace zelto::chat
