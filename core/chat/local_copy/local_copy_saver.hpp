#pragma once
// The background saver of the local copy: every interval it takes and clears the client's
// `local_copy_changed` flag and, when it was set, saves the copy. A burst of changes thus costs
// one write per interval at most, and a change is on disk within about one interval plus one
// write.

#include <boost/asio/awaitable.hpp>
#include <chrono>
#include <memory>

#include "core/chat/client/core_client.hpp"
#include "core/runtime/clock.hpp"

namespace zelto::chat {

inline constexpr std::chrono::seconds local_copy_save_interval{3};

// Runs until cancelled (the end of the account's background work), sleeping on `clock`. A
// failed write is not retried: the next write waits for the next change.
boost::asio::awaitable<void> chat_run_local_copy_saver(
    std::shared_ptr<CoreClient> client, core::Clock& clock,
    core::Clock::duration interval = local_copy_save_interval);

}  // namespace zelto::chat
