#pragma once
// Posting again whatever the journal still holds, after the engine opens and in every sync
// pass: first every journaled commit (a group's first one as its start), oldest first, then
// every journaled message. A post that fails is logged and the rest go on; a journal that cannot
// be read, a failed chat lookup or discard, a client message id that is no UUID or a plaintext
// that does not decode stops the replay, and what is left waits for the next one. The caller
// holds the engine lock.

#include <string>
#include <string_view>
#include <vector>

#include <boost/asio/awaitable.hpp>

#include "core/base/error.hpp"
#include "core/base/uuid.hpp"
#include "core/e2e/e2e_engine.hpp"
#include "core/e2e/inbox_history.hpp"
#include "core/e2e/replayed_message.hpp"

namespace zelto::e2e {

// The messages posted again, in posting order; their local copies go into `history`.
boost::asio::awaitable<core::CoreResult<std::vector<ReplayedMessage>>> e2e_journal_replay(
    E2eEngine& engine, EngineState& state, std::string_view token, InboxHistory& history);

}  // namespace zelto::e2e
