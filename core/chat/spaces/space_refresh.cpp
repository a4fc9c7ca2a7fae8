/*
 * Fetches the space list and, when asked, the chat list after it. spaces_refresh_all hands the
 * first failure to its caller, while spaces_refresh_after_change ends the failure in a log entry.
 */
#include "core/chat/spaces/space_refresh.hpp"

#include <utility>

#include "core/base/log.hpp"
#include "core/chat/client/core_client.hpp"
#include "core/chat/list/list_refresh.hpp"
#include "core/chat/list/spaces_list.hpp"

namespace zelto::chat {

boost::asio::awaitable<core::CoreResult<void>> spaces_refresh_all(CoreClient& client) {
  auto fetching = spaces_fetch_list(client);
  const core::CoreResult<void> fetched = co_await std::move(fetching);
  if (!fetched) co_return fetched;
  auto refreshing = chat_refresh_list(client);
  co_return co_await std::move(refreshing);
}

boost::asio::awaitable<void> spaces_refresh_after_change(CoreClient& client, bool with_chats) {
  core::CoreResult<void> refreshed;
  // Both branches fill the same result, so one log entry serves both. With chats included, the
  // logged code can come from the chat list although the message names the spaces.
  if (with_chats) {
    auto refreshing = spaces_refresh_all(client);
    refreshed = co_await std::move(refreshing);
  } else {
    auto fetching = spaces_fetch_list(client);
    refreshed = co_await std::move(fetching);
  }
  if (!refreshed) {
    core::log::info("chat", "could not refresh the spaces",
                    {{"code", core::err_code(refreshed.error())}});
  }
}

}  // namespace zelto::chat
