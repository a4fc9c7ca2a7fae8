/*
 * Loads the sticker state under a generation number taken before the request and compared after
 * it. Only a load whose number is still current stores its answer and announces it.
 */
#include "core/chat/stickers/my_stickers_fetch.hpp"

#include <cstdint>
#include <utility>

#include "core/base/log.hpp"
#include "core/chat/client/my_stickers.hpp"
#include "core/session/authorized_call.hpp"

namespace zelto::chat {

namespace asio = boost::asio;

asio::awaitable<core::CoreResult<void>> stickers_fetch_mine(CoreClient& client) {
  // With the generation at 4, load A takes 5 and load B takes 6; when A's answer arrives it finds
  // 6, not 5, and is dropped.
  const std::uint64_t ticket = client.chat().with(
      [](ChatState& state) { return ++state.account_lists.stickers_generation; });
  auto calling =
      core::chat_authorized_call<MyStickers>(client.session(), "GET", "v1/stickers/mine");
  auto answer = co_await std::move(calling);
  if (!answer) co_return core::fail(std::move(answer).error());
  MyStickers mine = std::move(answer).value();
  const bool stored = client.chat().with([&](ChatState& state) {
    if (state.account_lists.stickers_generation != ticket) return false;
    // Copied, not moved, because the event below still needs the value.
    state.account_lists.stickers = mine;
    return true;
  });
  if (stored) chat_emit_client_event(client, events::Stickers{std::move(mine)});
  co_return core::CoreResult<void>{};
}

asio::awaitable<void> stickers_reload_mine(CoreClient& client) {
  auto fetching = stickers_fetch_mine(client);
  const core::CoreResult<void> fetched = co_await std::move(fetching);
  if (!fetched) {
    core::log::info("chat", "could not refresh the stickers",
                    {{"code", core::err_code(fetched.error())}});
  }
}

}  // namespace zelto::chat
