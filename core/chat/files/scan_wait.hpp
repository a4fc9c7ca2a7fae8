#pragma once
// Waits until the server has scanned a new upload (a photo or a sticker file): polls its record
// with pauses of 250 ms, 500 ms, 1 s and then 2 s, for at most 60 s of the session's clock.

#include <boost/asio/awaitable.hpp>

#include "core/base/error.hpp"
#include "core/chat/client/core_client.hpp"

namespace zelto::chat {

// Success once ready; "file.infected", "photo.type_invalid" (rejected), "file.not_found"
// (deleted), "file.not_ready" past the limit, or the failure of a poll as it is.
boost::asio::awaitable<core::CoreResult<void>> photos_wait_ready(CoreClient& client,
                                                                 Uuid attachment_id);

}  // namespace zelto::chat
