#pragma once
// One attempt of the account's live connection: from telling the page "connecting" until the
// socket is gone. It never retries; its outcome tells the background loop what to do next.

#include <cstdint>
#include <memory>

#include <boost/asio/awaitable.hpp>

#include "core/net/tls_client_config.hpp"
#include "core/runtime/watch.hpp"
#include "core/session/auth_state.hpp"

namespace zelto::chat {

class CoreClient;

// The numeric order matters: below `disconnected` the loop goes back to its top at once.
enum class ConnectionOutcome : std::uint8_t {
  signed_out = 0,    // no token, the session ended, or the person signed out while connected
  stopped = 1,       // the realtime switch turned off while connected
  disconnected = 2,  // the socket ended after its hello
  failed = 3,        // no connection came about
};

// Never fails: every failure is logged where it happened and becomes the outcome.
boost::asio::awaitable<ConnectionOutcome> realtime_run_connection(
    std::shared_ptr<CoreClient> client, core::WatchReceiver<core::AuthState>& auth_watch,
    core::WatchReceiver<bool>& realtime_enabled, std::shared_ptr<const core::TlsClientConfig> tls);

}  // namespace zelto::chat
