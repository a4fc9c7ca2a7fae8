#pragma once
// Everything the page needs to draw its chat screen from the client's current state, sent as
// events whenever the page sets that screen up (also after a reload of the page).

#include <boost/asio/awaitable.hpp>

#include "core/chat/client/core_client.hpp"

namespace zelto::chat {

// Restores the pending local copy first (at most once per session), then hands the sink, in
// this order: `connection`, `online`, `conversations`, then `spaces`, `folders` and `stickers`
// when each has been loaded, `policy` always and `device_policy` once a policy was read, and
// last, when the list came from the head of the copy, `conversations` again once the whole copy
// has been read and put in (the list sent to the page is marked only after it). These
// events bypass the emitter: they describe what the page should already know, so they change
// neither the event state nor the local copy's changed flag. Never fails; with nobody signed
// in it sends the empty state.
boost::asio::awaitable<void> chat_snapshot(CoreClient& client);

}  // namespace zelto::chat
