#pragma once
// Pinning a message to the top of its chat, or unpinning it. Nothing changes before the server
// answers; every chat, encrypted or not, pins through the same request.

#include <boost/asio/awaitable.hpp>

#include "core/base/error.hpp"
#include "core/base/uuid.hpp"

namespace zelto::chat {

class CoreClient;

// PUT (on) or DELETE (off) v1/messages/{id}/pin; the answered message is applied (an older
// `rev` than the held copy changes nothing). Answers nothing.
boost::asio::awaitable<core::CoreResult<void>> chat_pin(CoreClient& client, core::Uuid message_id,
                                                        bool on);

}  // namespace zelto::chat
