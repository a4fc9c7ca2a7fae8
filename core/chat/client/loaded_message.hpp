#pragma once
// Finding a message among everything the chat state holds loaded: the timelines, the pinned
// lists, each row's last message and the open thread's root and replies.

#include "core/chat/client/chat_state.hpp"
#include "core/records/message.hpp"

namespace zelto::chat {

// The first loaded copy with this id, or null. Under the core lock; the pointer lives as long as
// the state is not changed.
const core::Message* chat_find_loaded_message(const ChatState& state, const Uuid& message_id);

}  // namespace zelto::chat
