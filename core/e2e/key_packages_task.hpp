#pragma once
// Keeping this computer's stock of key packages at the key service filled, after each realtime
// hello and when the server says the stock runs low: a device not set up for encryption has
// none to offer and is left alone.

#include <memory>

#include <boost/asio/awaitable.hpp>

#include "core/chat/client/core_client.hpp"
#include "core/e2e/e2e_engine.hpp"

namespace zelto::e2e {

// Silent when the engine does not open or the device has no identity; any other failure is the
// line "key packages not topped up" with its code. Nothing is retried here.
boost::asio::awaitable<void> e2e_key_packages_task(chat::CoreClient& client,
                                                   std::shared_ptr<E2eEngine> engine);

}  // namespace zelto::e2e
