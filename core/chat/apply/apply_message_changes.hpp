#pragma once
// Changed and deleted messages the client already holds: every view of a message (timeline,
// pinned list, open thread, the row whose last message it is) takes a copy whose `rev` is at
// least the held one's; a lower `rev` changes nothing. A change that only touches what is not
// loaded adds nothing to the timeline.

#include <vector>

#include <boost/asio/awaitable.hpp>

#include "core/chat/client/core_client.hpp"

namespace zelto::chat {

// Whether a change that may move unread counts refreshes the list. Work that a refresh itself
// started (the changes feed) does not, lest each refresh start the next.
enum class UnreadRefresh : bool { allowed, never };

// Emits, in order, `thread`, `pins`, `messages` and `conversation` as each view changes. A
// deletion of someone else's message above the read mark may change unread counts: the list is
// refreshed (a failure only logged) unless `refresh` says never.
boost::asio::awaitable<void> chat_apply_changed_message(
    CoreClient& client, core::Message message, UnreadRefresh refresh = UnreadRefresh::allowed);

// Deletes the loaded messages with these ids: each copy loses its text and mentions, keeps its
// `rev`, gets `deleted_at` (now, in UTC) when it had none, and is applied as a changed message.
// A message in no loaded timeline is not touched.
boost::asio::awaitable<void> chat_apply_deleted_messages(CoreClient& client,
                                                         std::vector<Uuid> message_ids);

}  // namespace zelto::chat
