#pragma once
// Showing changed encrypted messages again wherever the page shows them: the chat's loaded
// timeline, its row when the message is the row's last, and its pin list. The events carry
// copies of the chat state at that moment, completed from the local history as every event is.

#include <utility>
#include <vector>

#include "core/base/uuid.hpp"
#include "core/chat/client/core_client.hpp"

namespace zelto::e2e {

// (chat, message) in order, under one hold of the core lock; a message found nowhere emits
// nothing.
void e2e_chat_show_messages(chat::CoreClient& client,
                            const std::vector<std::pair<core::Uuid, core::Uuid>>& messages);

}  // namespace zelto::e2e
