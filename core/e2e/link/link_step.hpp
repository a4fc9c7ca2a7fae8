#pragma once
// The new device's link step as the page asks for it: one run of the link, the chats joined
// once the account key has come, and the encrypted sync let loose again when the link is over.

#include <boost/asio/awaitable.hpp>

#include "core/base/error.hpp"
#include "core/chat/client/core_client.hpp"
#include "core/e2e/engine_port.hpp"
#include "core/e2e/link_session.hpp"

namespace zelto::e2e {

// Never `joining`: the join runs here (its failure logged as "chats not joined yet" and tried
// again by the next step) and the answer is `moving`. After `done` or `partial` the sync's marks
// are reset as after a sign-in and one sync pass runs. Errors: the engine's opening; the run's,
// as one authorised call ("client.wrong_state" without a token).
boost::asio::awaitable<core::CoreResult<LinkPhase>> e2e_link_step(chat::CoreClient& client,
                                                                  EnginePort& e2e);

}  // namespace zelto::e2e
