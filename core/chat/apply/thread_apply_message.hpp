#pragma once
// Keeps the thread state in step with a new or changed copy of a message: the following flags
// and read marks of the user's own replies, and the open thread's root and replies.

#include "core/chat/client/core_client.hpp"

namespace zelto::chat {

// Under the core lock. Emits `thread` when the open thread's root or one of its replies changed.
void chat_thread_apply_message(CoreClient& client, ChatState& state, const core::Message& message);

}  // namespace zelto::chat
