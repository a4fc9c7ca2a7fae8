#pragma once
// What approving a waiting device and offering a code to it both begin and end with.

#include <string_view>

#include <boost/asio/awaitable.hpp>

#include "base/secret.hpp"
#include "core/base/error.hpp"
#include "core/base/uuid.hpp"
#include "core/e2e/e2e_engine.hpp"
#include "core/e2e/link_relay.hpp"
#include "core/e2e/link_session.hpp"

namespace zelto::e2e {

struct LinkRequestReady {
  core::Uuid user_id;  // the signed-in person
  Link link;
  LinkFrames frames;  // every frame posted to the request so far
};

// This device's account key made sure of (e2e_link_key_ready, the words used once when it has
// none), then the unanswered request of this id (e2e_link_request_open) and all its frames.
boost::asio::awaitable<core::CoreResult<LinkRequestReady>> e2e_link_request_ready(
    E2eEngine& engine, const base::SecretString* words, std::string_view token, core::Uuid link_id);

// A new session of the approving device for the request, in its first stage, its silence
// counted from now.
OldLinkSession old_link_session_for(const E2eEngine& engine, const LinkRequestReady& ready);

// Puts the session into the approving device's slot in place of any earlier one, the progress
// set to 0 of 0.
boost::asio::awaitable<void> old_link_keep(E2eEngine& engine, OldLinkSession session);

}  // namespace zelto::e2e
