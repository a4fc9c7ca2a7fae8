/*
 * Writes the flag first, so the state already reads offline while the typing sender slot is being
 * cleared.
 */
#include "core/chat/client/chat_online.hpp"

#include "core/chat/client/core_client.hpp"

namespace zelto::chat {

boost::asio::awaitable<void> chat_set_online(CoreClient& client, bool online) {
  client.chat().with([online](ChatState& state) { state.online = online; });
  if (!online) co_await client.typing_sender_slot().clear();
}

}  // namespace zelto::chat
