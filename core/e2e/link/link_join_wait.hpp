#pragma once
// The old device of a link waits, for at most 30 seconds, until its own view of the chats the
// new device joined shows the new device in each, so the history it then sends is readable
// there; then it counts the history and begins sending.

#include <chrono>
#include <string_view>

#include <boost/asio/awaitable.hpp>

#include "core/base/error.hpp"
#include "core/e2e/e2e_engine.hpp"
#include "core/e2e/link_session.hpp"

namespace zelto::e2e {

constexpr std::chrono::seconds link_join_wait_limit{30};

// `joined` while the new device is missing from a joined chat this device knows a group of and
// less than the limit has passed since it said it had joined; otherwise the history is counted
// ("e2e.local" on a failure, "client.wrong_state" without an open state), the stage becomes
// `sending` and the first turns of sending answer.
boost::asio::awaitable<core::CoreResult<LinkPhase>> link_old_wait_for_joins(
    E2eEngine& engine, std::string_view token, OldLinkSession& session);

}  // namespace zelto::e2e
