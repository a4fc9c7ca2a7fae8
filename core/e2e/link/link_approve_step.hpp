#pragma once
// One step of the old device's link, as the page asks for it about once a second: a bounded
// piece of work on the session in `old_link`, answering the link's phase.

#include <memory>

#include <boost/asio/awaitable.hpp>

#include "core/base/error.hpp"
#include "core/chat/client/core_client.hpp"
#include "core/e2e/e2e_engine.hpp"
#include "core/e2e/engine_port.hpp"
#include "core/e2e/link_session.hpp"

namespace zelto::e2e {

// One step under the `old_link` lock, held throughout: `ended` without a session (nothing
// asked); else the stage's work. At its end the progress takes the session's counts; a failure,
// `partial` or `wrong_code` deletes the link request (its outcome dropped) and the session;
// `done` and `ended` drop the session only. Runs as an authorised call ("client.wrong_state"
// without a token).
boost::asio::awaitable<core::CoreResult<LinkPhase>> e2e_link_approve_run(E2eEngine& engine);

// The command's road: the engine opened, one step, and when the new device has just joined, one
// encrypted sync pass (so this device sees the commits it joined by) and a second step. Never
// answers `joined`: it becomes `moving`.
boost::asio::awaitable<core::CoreResult<LinkPhase>> e2e_link_approve_step(chat::CoreClient& client,
                                                                          EnginePort& e2e);

}  // namespace zelto::e2e
