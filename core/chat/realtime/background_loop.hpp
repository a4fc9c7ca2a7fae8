#pragma once
// The account's background chat work: one task per process that follows the sign-in state. While
// someone is signed in and the realtime switch is on it keeps one live connection, waiting a
// jittered, doubling delay after each one that ends; whenever nobody is signed in it resets the
// chat side once and waits. It also starts the saver of the local copy.

#include <functional>
#include <memory>

#include <boost/asio/awaitable.hpp>

#include "core/base/error.hpp"
#include "core/chat/client/core_client.hpp"
#include "core/chat/realtime/realtime_run.hpp"
#include "core/net/tls_client_config.hpp"
#include "core/runtime/clock.hpp"
#include "core/runtime/watch.hpp"
#include "core/session/auth_state.hpp"

namespace zelto::chat {

// One connection from start to end, as realtime_run_connection runs it.
using ConnectionAttempt = std::function<boost::asio::awaitable<ConnectionOutcome>(
    std::shared_ptr<CoreClient> client, core::WatchReceiver<core::AuthState>& auth_watch,
    core::WatchReceiver<bool>& realtime_enabled, std::shared_ptr<const core::TlsClientConfig> tls)>;

// Builds the TLS settings shared by every connection of the process.
using TlsConfigMaker =
    std::function<core::CoreResult<std::shared_ptr<const core::TlsClientConfig>>()>;

struct BackgroundParts {
  ConnectionAttempt connect;  // required
  TlsConfigMaker tls;         // none: the system's trust roots alone
  // Sleeps and the wall clock of the jitter; none: the session's clock.
  std::shared_ptr<core::Clock> clock;
};

// Runs until the sign-in state's or the switch's publisher is gone. When no TLS configuration
// can be built it logs one error line, makes no connection, and goes on as the saver alone
// until cancelled. The saver is the task's own: it stops whenever and however the task ends.
boost::asio::awaitable<void> chat_background_start(std::shared_ptr<CoreClient> client,
                                                   BackgroundParts parts);

}  // namespace zelto::chat
