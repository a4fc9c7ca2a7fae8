#pragma once
// How message application asks for a fresh conversation list (a message for a chat the list
// does not know, a deletion that may change unread counts) without depending on the refresh
// itself. An empty hook refreshes nothing.

#include <functional>

#include <boost/asio/awaitable.hpp>

#include "core/base/error.hpp"

namespace zelto::chat {

class CoreClient;

// Must return a coroutine that does not depend on the callable outliving the call: pass what it
// needs as arguments of a coroutine function rather than capturing it in a coroutine lambda.
using ChatListRefresh = std::function<boost::asio::awaitable<core::CoreResult<void>>(CoreClient&)>;

}  // namespace zelto::chat
