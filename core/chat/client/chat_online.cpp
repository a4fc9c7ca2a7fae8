#include "core/chat/client/chat_online.hpp"

#include "core/chat/client/core_client.hpp"

namespace zelto::chat {

// g++ 12 takes the recycled frame allocation of Asio's coroutines for a mismatched new/delete.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

boost::asio::awaitable<void> chat_set_online(CoreClient& client, bool online) {
  client.chat().with([online](ChatState& state) { state.online = online; });
  if (!online) co_await client.typing_sender_slot().clear();
}

#pragma GCC diagnostic pop

}  // namespace zelto::chat
