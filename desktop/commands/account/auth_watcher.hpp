#pragma once
// Follows the sign-in state for the whole run: carries the signed-in person's language to the
// notification and tray texts, tells the notification side who is signed in, and sends each
// new state to the pages as "qz://auth".

#include <functional>
#include <memory>
#include <string>

#include <boost/asio/awaitable.hpp>

#include "core/runtime/watch.hpp"
#include "core/session/auth_state.hpp"
#include "desktop/base/event_emit.hpp"

namespace zelto::desktop {

class NotifyState;

inline constexpr std::string_view auth_event = "qz://auth";

struct AuthWatchTargets {
  std::shared_ptr<NotifyState> notify;
  // Relabels the tray when the shell has one; must not wait for the main thread.
  std::function<void()> relabel_tray;
  // Sends an event to every window.
  EventEmit emit;
};

// Ends when the sign-in state's owner is gone. The state current when `changes` was made counts
// as seen and is not sent.
boost::asio::awaitable<void> desk_watch_auth(core::WatchReceiver<core::AuthState> changes,
                                             AuthWatchTargets targets);

}  // namespace zelto::desktop
