#pragma once
// Loading the user's sticker state into the chat state. Overlapping loads are ordered by when
// they started: only the one started last may store its answer, so an older answer that arrives
// late never overwrites a newer state.

#include <utility>

#include <boost/asio/awaitable.hpp>

#include "core/base/error.hpp"
#include "core/chat/client/core_client.hpp"

namespace zelto::chat {

// GET v1/stickers/mine. A stored answer replaces the held state whole and goes to the page as
// `stickers`, also when it equals the held one. Succeeds without storing when a later load has
// started in the meantime (even if that one fails); a failure leaves the state as it was.
boost::asio::awaitable<core::CoreResult<void>> stickers_fetch_mine(CoreClient& client);

// The load after a change the server has made: a failure is only logged ("could not refresh
// the stickers" with its code), so the change's own answer stands.
boost::asio::awaitable<void> stickers_reload_mine(CoreClient& client);

// `changed` as it came, after a reload when it is a success.
template <class T>
boost::asio::awaitable<core::CoreResult<T>> stickers_reload_after(CoreClient& client,
                                                                  core::CoreResult<T> changed) {
  if (changed) {
    auto reloading = stickers_reload_mine(client);
    co_await std::move(reloading);
  }
  co_return changed;
}

}  // namespace zelto::chat
