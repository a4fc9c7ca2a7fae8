/*
 * Fetches the user's spaces, sorts them, stores one copy in the chat state and hands the other to
 * the page as an event.
 */
#include "core/chat/list/spaces_list.hpp"

#include <utility>
#include <vector>

#include "core/chat/client/core_client.hpp"
#include "core/records/space_order.hpp"
#include "core/session/authorized_call.hpp"

namespace zelto::chat {

namespace asio = boost::asio;

asio::awaitable<core::CoreResult<void>> spaces_fetch_list(CoreClient& client) {
  auto answer =
      co_await core::chat_authorized_call<core::SpaceList>(client.session(), "GET", "v1/spaces");
  if (!answer) co_return fail(std::move(answer).error());
  std::vector<core::Space> spaces = std::move(answer).value().items;
  core::spaces_sort(spaces);
  // Copied here, not moved: the event below still needs the full list, and it is built outside the
  // lock.
  client.chat().with([&](ChatState& state) { state.list.spaces = spaces; });
  chat_emit_client_event(client, events::Spaces{std::move(spaces)});
  co_return core::CoreResult<void>{};
}

}  // namespace zelto::chat
