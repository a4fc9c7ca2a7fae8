#pragma once
// After a connection has caught up, the histories kept from before (the local copy's, and every
// loaded timeline while the connection was down) are stale. The most recently active of them
// get their newest page again; the rest are dropped from memory and load afresh when opened.

#include <cstddef>
#include <memory>
#include <vector>

#include <boost/asio/awaitable.hpp>

#include "core/chat/client/chat_state.hpp"
#include "core/chat/client/core_client.hpp"

namespace zelto::chat {

inline constexpr std::size_t kept_histories_refreshed_max = 30;

// The chats marked stale that have a list row, most recent `last_message_at` first (a row
// without one after every row with one; values compare as text), at most `limit` of them.
std::vector<Uuid> kept_histories_newest_first(const ChatState& state,
                                              std::size_t limit = kept_histories_refreshed_max);

// Runs as a task of its own. Each chosen chat's newest page replaces its timeline (messages that
// arrived meanwhile stay) and is emitted as a `messages` reset; a chat refreshed or dropped by
// something else while its page was on its way is left alone. A failed page ends the run at
// once with one log line, leaving the chats not yet refreshed marked for the next run; a run
// that got through drops every other stale timeline except the open chat's.
boost::asio::awaitable<void> chat_refresh_kept_histories(std::shared_ptr<CoreClient> client);

}  // namespace zelto::chat
