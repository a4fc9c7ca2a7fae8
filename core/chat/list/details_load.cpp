/*
 * Picks the missing chats under the core lock and fetches them after releasing it, since each
 * fetch suspends and takes the lock itself.
 */
#include "core/chat/list/details_load.hpp"

#include <algorithm>
#include <utility>

#include "core/chat/client/core_client.hpp"
#include "core/chat/list/chat_details.hpp"

namespace zelto::chat {

namespace asio = boost::asio;

asio::awaitable<core::CoreResult<void>> chat_load_details(CoreClient& client,
                                                          std::vector<Uuid> conversation_ids) {
  std::vector<Uuid> missing;
  client.chat().with([&](ChatState& state) {
    for (const Uuid& id : conversation_ids) {
      // The limit counts missing chats, not ids passed in: of 30 distinct ids with details held
      // for 15, the other 15 are all fetched.
      if (missing.size() == details_load_limit) break;
      if (state.list.details.contains(id)) continue;
      if (std::find(missing.begin(), missing.end(), id) != missing.end()) continue;
      missing.push_back(id);
    }
  });
  for (const Uuid& id : missing) {
    auto refreshing = chat_refresh_details(client, id);
    auto refreshed = co_await std::move(refreshing);
    if (!refreshed) co_return refreshed;
  }
  co_return core::CoreResult<void>{};
}

}  // namespace zelto::chat
