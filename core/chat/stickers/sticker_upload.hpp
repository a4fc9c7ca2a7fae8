#pragma once
// One sticker file into a pack: the resumable upload made in one PATCH, the wait for the
// server's scan, then the registration of the upload as a sticker of the pack.

#include <string>

#include <boost/asio/awaitable.hpp>

#include "core/base/error.hpp"
#include "core/base/uuid.hpp"
#include "core/chat/client/core_client.hpp"
#include "core/records/sticker.hpp"
#include "core/runtime/clock.hpp"
#include "core/transfer/staged_source.hpp"

namespace zelto::chat {

// Success means the sticker is in the pack on the server. The name decides the file's type and
// the emoji goes out unchanged (also empty). No event, no refresh, nothing kept on disk; an
// upload left behind by a later failure stays the server's. A registration answered
// "file.not_ready" is sent again after 0.4, 0.8, 1.6 and 3.2 s on `clock` (the session's,
// where the tests do not bring their own).
boost::asio::awaitable<core::CoreResult<core::Sticker>> stickers_upload(
    CoreClient& client, core::Clock& clock, Uuid pack_id, std::string file_name, std::string emoji,
    core::StagedSource content);

}  // namespace zelto::chat
