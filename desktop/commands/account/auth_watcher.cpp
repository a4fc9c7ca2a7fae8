/*
 * Loops over changes of the sign-in state, updating the notification side first and sending the
 * event last, so that a failed send cannot hold back those updates.
 */
#include "desktop/commands/account/auth_watcher.hpp"

#include <exception>
#include <utility>

#include "desktop/settings/notify_state.hpp"

namespace zelto::desktop {

boost::asio::awaitable<void> desk_watch_auth(core::WatchReceiver<core::AuthState> changes,
                                             AuthWatchTargets targets) {
  while (co_await changes.changed()) {
    auto state = changes.borrow();
    // Without a person the last language stays in force. The flag is set before the relabel, so a
    // callback that reads it sees the new value.
    if (const core::Me* me = state->me()) {
      targets.notify->arabic = me->locale == core::Locale::ar;
      if (targets.relabel_tray) targets.relabel_tray();
    }
    std::optional<core::Uuid> signed_in;
    // Any state other than SignedIn passes an empty id, even if it has a person.
    if (state->is<core::AuthState::SignedIn>()) signed_in = state->me()->id;
    targets.notify->set_signed_in(signed_in);

    // A failure to write or send is dropped: the page asks for the state itself at start.
    try {
      std::string text;
      core::auth_state_write(*state, text);
      if (targets.emit)
        targets.emit(std::string(auth_event), RawJson::from_writer(std::move(text)));
    } catch (const std::exception&) {
    }
  }
}

}  // namespace zelto::desktop
