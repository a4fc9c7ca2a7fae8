#pragma once
// A sticker's file from the server (GET v1/stickers/{id}/file), kept in the core's image cache
// by the sticker's id, so the page's later views and a send into an encrypted chat ask the server
// nothing. Only the four sticker types, at most 524,288 bytes: a larger announced body is refused
// before a byte of it is read, an unannounced one as soon as it passes the bound.

#include <boost/asio/awaitable.hpp>

#include "core/base/error.hpp"
#include "core/base/uuid.hpp"
#include "core/chat/client/core_client.hpp"
#include "core/chat/files/file_memory.hpp"

namespace zelto::chat {

// The content type as the server sent it, and the bytes. A cached file needs no session;
// otherwise "client.wrong_state" without one, "file.not_inline" for another type or a body over
// the bound, or the request's failure under the authorised-call rules.
boost::asio::awaitable<core::CoreResult<MediaBytes>> stickers_fetch_file(CoreClient& client,
                                                                         FileMemory& memory,
                                                                         core::Uuid sticker_id);

}  // namespace zelto::chat
