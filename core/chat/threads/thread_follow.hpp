#pragma once
// Following a thread and moving its read position on the server, then applying the change to
// every local copy (thread_apply_state).

#include <cstdint>

#include <boost/asio/awaitable.hpp>

#include "core/base/error.hpp"
#include "core/base/uuid.hpp"

namespace zelto::chat {

class CoreClient;

// PUT v1/messages/{root}/thread/follow {"following"}; applied only once the server took it.
boost::asio::awaitable<core::CoreResult<void>> chat_follow_thread(CoreClient& client,
                                                                  core::Uuid conversation_id,
                                                                  core::Uuid root_id,
                                                                  bool following);

// POST v1/messages/{root}/thread/read {"seq"}. Nothing is sent when the open thread is read that
// far already. Applied locally only for the open thread; another thread's position follows from
// the server's "thread.read" event.
boost::asio::awaitable<core::CoreResult<void>> chat_read_thread(CoreClient& client,
                                                                core::Uuid root_id,
                                                                std::int64_t seq);

}  // namespace zelto::chat
