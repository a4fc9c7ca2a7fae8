#pragma once
// Putting every encrypted chat of the list in line with the account's devices (the device
// tidy): run by a background task the sync pass starts once per sign-in, until it succeeds, and
// by the realtime notice that a device of the account was removed.

#include <memory>

#include <boost/asio/awaitable.hpp>

#include "core/chat/client/core_client.hpp"

namespace zelto::e2e {

class EnginePort;

// Silent when the engine does not open; a failing tidy logs "encrypted chats not put in order"
// and leaves `chats_in_order` clear for the next pass to try again.
boost::asio::awaitable<void> e2e_chats_put_in_order(chat::CoreClient& client, EnginePort& e2e);

// Starts the task that runs it once, unless one is running already; not started when the core
// is gone.
void e2e_start_put_in_order_task(chat::CoreClient& client, EnginePort& e2e);

}  // namespace zelto::e2e
