#pragma once
// Posting a journaled commit and applying the key service's verdict to the journal: accepted,
// the pending commit is merged (the group moves on) and its rows go; refused, it is cleared (a
// refused rejoin takes its group with it); anything the server did not judge leaves the row and
// the pending commit for the next replay. The caller holds the engine lock.

#include <string_view>

#include <boost/asio/awaitable.hpp>

#include "chat-e2e/client/commit_journal.hpp"
#include "core/base/error.hpp"
#include "core/base/uuid.hpp"
#include "core/e2e/e2e_engine.hpp"
#include "core/e2e/group_requests.hpp"

namespace zelto::e2e {

inline constexpr std::string_view code_epoch_conflict = "e2e.epoch_conflict";
inline constexpr std::string_view code_already_started = "e2e.already_started";
inline constexpr std::string_view code_not_encrypted = "e2e.not_encrypted";

// POST .../e2e/commit with the row's bytes. Refused ("e2e.epoch_conflict", or a 4xx other than
// 429): the server's error, after the refusal was applied. A failure to apply a verdict is
// answered through e2e_error_to_core.
boost::asio::awaitable<core::CoreResult<Accepted>> api_e2e_post_commit(E2eEngine& engine,
                                                                       EngineState& state,
                                                                       std::string_view token,
                                                                       chat_e2e::OutboxCommit row,
                                                                       core::Uuid chat_id);

// POST .../e2e/start with the row of the group's first commit. "e2e.already_started" (coded,
// without the server's request id or status) once the local group was discarded: but first the
// chat's group is asked for, and when it is this very group the start was taken before (its
// answer was lost): accepted then, or, when the server's epoch shows it holds the group but not
// this commit (a group started alone, its first commit made since), the commit is posted as one.
// Any other 4xx but 429 discards the group and answers the server's error; 429, transport
// failures and 5xx leave group and journal for the next replay.
boost::asio::awaitable<core::CoreResult<Accepted>> e2e_post_group_start(E2eEngine& engine,
                                                                        EngineState& state,
                                                                        std::string_view token,
                                                                        chat_e2e::OutboxCommit row,
                                                                        core::Uuid chat_id);

}  // namespace zelto::e2e
