#pragma once
// Pages of a chat's history and how they join its loaded timeline: the newest page replaces
// the timeline, an older page extends it at the old end, a newer page at the new end (the
// timelines' `join`). Every page comes from the one history endpoint through the authorised
// call, 50 messages at most, and reaches the page only as a `messages` event.

#include <cstdint>

#include <boost/asio/awaitable.hpp>

#include "core/api/history_cursor.hpp"
#include "core/base/error.hpp"
#include "core/chat/client/core_client.hpp"
#include "core/records/pages.hpp"

namespace zelto::chat {

inline constexpr std::uint32_t history_page_limit = 50;

// GET v1/conversations/{id}/messages with `limit` 50 and the cursor's anchor, through the
// authorised call (no session: "client.wrong_state" without a request).
boost::asio::awaitable<core::CoreResult<core::MessagePage>> chat_messages_page(
    CoreClient& client, Uuid conversation_id, core::HistoryCursor cursor);

// A timeline built from one page: the items' states noted, their deadlines filled, `newest_seq`
// the page's top (0 for none). The caller holds the core lock.
Timeline timeline_from_page(ChatState& state, const core::MessagePage& page, bool has_more_before,
                            bool has_more_after);

// Replaces the chat's timeline by its newest page and emits it with `reset`. On failure the
// timeline is unchanged and nothing is emitted.
boost::asio::awaitable<core::CoreResult<void>> chat_load_page(CoreClient& client,
                                                              Uuid conversation_id);

// Extends the timeline with the page next to its end in `direction`, asked from that end; the
// page is dropped when that end moved while it was on its way. Without messages to start from
// it loads the newest page instead, as does an older page without a timeline.
boost::asio::awaitable<core::CoreResult<void>> chat_load_next_page(CoreClient& client,
                                                                   Uuid conversation_id,
                                                                   PageDirection direction);

// chat_load_next_page toward older and toward newer history.
boost::asio::awaitable<core::CoreResult<void>> chat_load_older_page(CoreClient& client,
                                                                    Uuid conversation_id);
boost::asio::awaitable<core::CoreResult<void>> chat_load_newer_page(CoreClient& client,
                                                                    Uuid conversation_id);

// Brings the timeline back to the chat's newest page unless it already reaches it.
boost::asio::awaitable<core::CoreResult<void>> chat_load_latest(CoreClient& client,
                                                                Uuid conversation_id);

}  // namespace zelto::chat
