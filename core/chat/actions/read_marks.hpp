#pragma once
// The signed-in user's own read mark: the server is told only when it moves the chat forward
// or clears a "marked unread" flag, then the mark is applied locally like any other.

#include <cstdint>

#include <boost/asio/awaitable.hpp>

#include "core/base/error.hpp"
#include "core/base/uuid.hpp"

namespace zelto::chat {

class CoreClient;

// POST v1/conversations/{id}/read with {"seq": seq} through the authorised call, unless the mark
// is at or behind the known position of a chat not marked unread, or the chat carries a message
// request made by someone else (then nothing is sent and the result is success). On success
// clears the row's marked-unread flag and runs chat_apply_read with the user's id; on failure
// nothing local changes and nothing is emitted.
boost::asio::awaitable<core::CoreResult<void>> chat_mark_read(CoreClient& client,
                                                              core::Uuid conversation_id,
                                                              std::int64_t seq);

}  // namespace zelto::chat
