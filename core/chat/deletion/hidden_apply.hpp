#pragma once
// Messages hidden for the signed-in person, whoever learned of it (the hide command, the changes
// feed, another device's "messages.hidden"): they leave the loaded views, the stored history and
// the file caches, and the page is told.

#include <boost/asio/awaitable.hpp>
#include <vector>

#include "core/chat/client/core_client.hpp"
#include "core/chat/deletion/removed_messages.hpp"

namespace zelto::chat {

// Never fails. Emits `messages_hidden` with every id given, in order, then `conversation` when
// the row's last message was among them, and writes the local copy. Nothing for an empty list.
boost::asio::awaitable<void> chat_apply_hidden(CoreClient& client, Uuid conversation_id,
                                               std::vector<Uuid> message_ids);

// The section of `chat_apply_hidden` under the core lock (the benchmark measures it alone).
RemovedMessages chat_hide_loaded(ChatState& state, const Uuid& conversation_id,
                                 const std::vector<Uuid>& message_ids);

}  // namespace zelto::chat
