#pragma once
// After a list refresh, the chats whose revision rose are asked for their changes since the
// revision the client held, so that what was deleted or changed while it was away arrives.

#include <boost/asio/awaitable.hpp>
#include <memory>
#include <vector>

#include "core/chat/client/core_client.hpp"

namespace zelto::chat {

inline constexpr int changes_page_limit = 100;
inline constexpr int changes_requests_per_chat = 20;

// For each chat in order, pages of at most 100 changes, at most 20 per chat. Each page's loaded
// messages are applied as changed messages (without a list refresh), then its hidden ids. A
// failure ends that chat's pages with one log line; the next chat is still read.
boost::asio::awaitable<void> chat_changes_task(std::shared_ptr<CoreClient> client,
                                               std::vector<RevisionChange> work);

}  // namespace zelto::chat
