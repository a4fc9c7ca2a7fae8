#pragma once
// Applying one decoded server event to the chat state and telling the page what changed. The
// connection awaits it for each frame in turn, so events are applied in the order they came.

#include <memory>

#include <boost/asio/awaitable.hpp>

#include "core/events/server_event.hpp"

namespace zelto::chat {

class CoreClient;

// Never fails: a failure inside is logged, or dropped once the operation that failed has
// reported it its own way.
boost::asio::awaitable<void> chat_apply_realtime_event(std::shared_ptr<CoreClient> client,
                                                       core::ServerEvent event);

}  // namespace zelto::chat
