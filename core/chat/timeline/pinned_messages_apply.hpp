#pragma once
// Keeps a chat's loaded list of pinned messages in step with a new or changed copy of a message.

#include "core/chat/client/core_client.hpp"

namespace zelto::chat {

// Under the core lock. A chat whose pins were never loaded is left alone. A copy with a lower
// `rev` than the listed one changes nothing; an unpinned or deleted copy leaves the list; a
// newly pinned one joins it, latest pin first. Emits `pins` with the whole list when it changed.
void chat_pins_apply_message(CoreClient& client, ChatState& state, const core::Message& message);

}  // namespace zelto::chat
