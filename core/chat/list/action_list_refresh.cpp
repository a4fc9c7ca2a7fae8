/*
 * Hands out a plain function as the hook: with no captures, the coroutine it starts depends on
 * nothing but the client passed to the call.
 */
#include "core/chat/list/action_list_refresh.hpp"

#include <utility>

#include "core/chat/client/core_client.hpp"
#include "core/chat/list/list_refresh.hpp"

namespace zelto::chat {

namespace {

boost::asio::awaitable<core::CoreResult<void>> refresh_with_neighbours(CoreClient& client) {
  auto refreshing = chat_refresh_list(client, client.neighbours().chat);
  co_return co_await std::move(refreshing);
}

}  // namespace

ChatListRefresh action_list_refresh() { return &refresh_with_neighbours; }

}  // namespace zelto::chat
