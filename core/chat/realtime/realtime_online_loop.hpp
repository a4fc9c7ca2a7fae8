#pragma once
// The online part of a connection attempt: every server event applied in the order it came and
// every typing signal written, until the socket ends, the session ends, the person signs out or
// the realtime switch turns off.

#include <memory>

#include <boost/asio/awaitable.hpp>

#include "base/secret.hpp"
#include "core/chat/client/typing_queue.hpp"
#include "core/chat/realtime/realtime_run.hpp"
#include "core/net/realtime_connection.hpp"
#include "core/runtime/watch.hpp"
#include "core/session/auth_state.hpp"

namespace zelto::chat {

struct OnlineLoopParts {
  std::shared_ptr<CoreClient> client;
  core::RealtimeConnection& connection;
  TypingReceiver& typing;
  core::WatchReceiver<core::AuthState>& auth_watch;
  core::WatchReceiver<bool>& realtime_enabled;
  const base::SecretString& token;  // the attempt's, for ending the session it stood for
};

// Four sources (the frames, each read under a fresh idle wait once the last one is applied; the
// typing queue; the sign-in state; the switch) hand what they get to one inbox, and the loop
// acts on its items one at a time in the order they came: frames in the order the server sent
// them, typing items in the order queued, and no source waits behind another for long. Returns
// `disconnected` when the socket ends or a typing frame cannot be written, `signed_out` when the
// session ended or the person is no longer signed in, `stopped` when the switch turned off
// (after going offline). The sources end with the loop, however it ends.
boost::asio::awaitable<ConnectionOutcome> realtime_online_loop(OnlineLoopParts parts);

}  // namespace zelto::chat
