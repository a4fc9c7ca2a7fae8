#pragma once
// The catch-up after the server's hello: what the client missed while it was away.

#include <memory>

#include <boost/asio/awaitable.hpp>

#include "core/base/error.hpp"

namespace zelto::chat {

class CoreClient;

// Fails with the error of a required step (the list, the open chat's newest page, the open
// chat's details); the connection then counts the catch-up as failed.
boost::asio::awaitable<core::CoreResult<void>> chat_after_hello_load(
    std::shared_ptr<CoreClient> client);

}  // namespace zelto::chat
