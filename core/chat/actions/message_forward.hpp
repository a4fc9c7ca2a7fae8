#pragma once
// Copies of messages forwarded into another chat in one request. Nothing involving an encrypted
// chat is forwarded; nothing enters the outbox, so a failed forward leaves nothing behind.

#include <boost/asio/awaitable.hpp>
#include <string>
#include <vector>

#include "core/base/error.hpp"
#include "core/base/uuid.hpp"
#include "core/chat/client/command_values.hpp"

namespace zelto::chat {

class CoreClient;

inline constexpr std::size_t forward_max_items = 100;

// The body of POST v1/conversations/{id}/forward: {"items":[{message_id, client_msg_id}...],
// "silent"}, items in the given order.
std::string forward_request_body(const std::vector<ForwardItem>& items, bool silent);

// 1..100 items, else "forward.invalid"; a target or a source known to be in an encrypted chat:
// "e2e.not_allowed"; when that cannot be told, the failure that says so. All of this before
// anything is sent. The copies the server makes are applied as new messages in its order.
boost::asio::awaitable<core::CoreResult<void>> chat_forward(CoreClient& client, core::Uuid to,
                                                            std::vector<ForwardItem> items,
                                                            bool silent);

}  // namespace zelto::chat
