#pragma once
// The one way the client catches up with its encrypted inbox and its journal. Requests are
// coalesced: a caller whose request a finished pass covers returns at once, at most one pass
// runs, and a failure likely to go away by itself (no network, a time-out, an overloaded server)
// starts one retry task that runs the pass again after 1, 2, 4 and then every 8 s on the
// engine's clock, until a pass succeeds or fails otherwise. A pass that finds this device
// revoked halts the syncing (one `encryption_lost`) until the next sign-in.

#include <chrono>
#include <memory>

#include <boost/asio/awaitable.hpp>

#include "core/base/error.hpp"
#include "core/chat/client/core_client.hpp"

namespace zelto::e2e {

class EnginePort;

// Answers nothing: callers learn only that the sync they asked for ran (or will be retried).
boost::asio::awaitable<void> e2e_sync(chat::CoreClient& client, EnginePort& e2e);

// One pass: the engine opened, the journal's waiting texts put back into the outbox once, then
// under the engine lock the inbox read and the journal posted again; afterwards what it posted
// or read (and what the opening's replay and sends left unshown) is shown, chats waiting for
// keys are reported, and once per sign-in the chats are put in order by a task of their own.
// Only e2e_sync runs it.
boost::asio::awaitable<core::CoreResult<void>> e2e_sync_pass(chat::CoreClient& client,
                                                             EnginePort& e2e);

// Whether a pass that failed so is run again by the retry task.
bool e2e_sync_retryable(const core::CoreError& error);

// The wait before the retry after `failures` retryable failures in a row: 1, 2, 4, then 8 s.
std::chrono::seconds e2e_sync_retry_delay(std::uint32_t failures);

}  // namespace zelto::e2e
