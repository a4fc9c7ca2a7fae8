#include "core/chat/outbox/outbox_discard.hpp"

#include <algorithm>
#include <optional>
#include <utility>

#include "core/chat/client/core_client.hpp"

namespace zelto::chat {

namespace asio = boost::asio;

// This client keeps no journal of encrypted sends yet, so there is no journaled copy to drop.
asio::awaitable<void> chat_discard(CoreClient& client, core::Uuid client_msg_id) {
  client.running_uploads().cancel(client_msg_id);
  FilePort& files = *client.ports().files;
  const std::optional<Uuid> chat = client.chat().with([&](ChatState& state) {
    files.cancel_uploads(client, state, client_msg_id);
    state.outbox.drop_uploads(client_msg_id);
    const std::optional<Uuid> removed_from = state.outbox.remove(client_msg_id);
    if (removed_from) chat_emit_messages_of_chat(client, state.outbox, *removed_from);
    return removed_from;
  });
  if (chat) {
    auto sending = files.send_ready(client, *chat);
    co_await std::move(sending);
  }
}

}  // namespace zelto::chat
