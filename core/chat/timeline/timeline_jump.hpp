#pragma once
// Moving a chat's loaded timeline so that it holds a given sequence number: near the loaded
// window it pages backwards, far from it the window is replaced by the page around the number.

#include <cstdint>

#include <boost/asio/awaitable.hpp>

#include "core/base/error.hpp"
#include "core/base/uuid.hpp"

namespace zelto::chat {

class CoreClient;

// True when `seq` lies within the window afterwards, or beyond a window that reaches the newest
// message; the message itself need not be held. False when the history ends before `seq` or the
// page around it lacks it (that page has replaced the timeline all the same).
boost::asio::awaitable<core::CoreResult<bool>> chat_jump_to(CoreClient& client,
                                                            core::Uuid conversation_id,
                                                            std::int64_t seq);

}  // namespace zelto::chat
