#pragma once
// The old device's stage of a link before any history goes: the phone's start answered with the
// code shown to it, the new device's confirmation checked and the account key sent, the chats
// it joined noted, and its word that it has finished joining.

#include <string_view>

#include <boost/asio/awaitable.hpp>

#include "core/base/error.hpp"
#include "core/e2e/e2e_engine.hpp"
#include "core/e2e/link_session.hpp"

namespace zelto::e2e {

// One poll of the new device's frames and what they bring, on the held session. `joined` when
// the new device said it has joined (the frames after that one wait for the next step),
// `wrong_code` when the confirmation does not verify or the request vanished before it did,
// `ended` when it vanished otherwise, else `confirmed` when the account key went in this call
// and `waiting`. The engine lock is taken only to seal the key.
boost::asio::awaitable<core::CoreResult<LinkPhase>> link_old_take_frames(E2eEngine& engine,
                                                                         std::string_view token,
                                                                         OldLinkSession& session);

}  // namespace zelto::e2e
