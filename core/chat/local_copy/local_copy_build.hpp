#pragma once
// What of the chat state goes into the account's local copy: every row of the list (without its
// draft), and for the 30 most recently active chats their details and the newest end of their
// history. Bounded, so the copy grows only with the number of rows.

#include <boost/asio/awaitable.hpp>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/chat/client/chat_state.hpp"
#include "core/chat/client/core_client.hpp"
#include "core/records/conversation_summary.hpp"
#include "core/records/me.hpp"
#include "core/runtime/clock.hpp"
#include "core/store/local_copy.hpp"

namespace zelto::chat {

inline constexpr std::size_t local_copy_kept_chats = 30;
inline constexpr std::size_t local_copy_timeline_messages = 60;
inline constexpr std::uint64_t local_copy_max_offline_secs = 604'800;  // seven days

// The rows latest activity first (`last_message_at` compared byte by byte); rows without one
// last. Stable: equal rows keep the table's order.
std::vector<const core::ConversationSummary*> local_copy_row_order(const ChatState& state);

// The copy of `state` for `me`, stamped with `now`. Under the core lock.
core::Snapshot chat_snapshot_from_state(const ChatState& state, core::Me me,
                                        core::Clock::system_time now);

// The copy of the client's chat state; none when nobody is signed in (then the core lock is
// not taken).
boost::asio::awaitable<std::optional<core::Snapshot>> chat_snapshot_build(CoreClient& client);

}  // namespace zelto::chat
