#pragma once
// The outbox entry of a message about to be queued, text or files alike.

#include <string>

#include "core/chat/client/outbox_entry.hpp"
#include "core/chat/client/send_options.hpp"

namespace zelto::chat {

// The chat, the client message id, the body and what the options say of the message (already
// normalised), in the given state.
OutboxEntry outbox_queued_entry(core::Uuid conversation_id, core::Uuid client_msg_id,
                                std::string body, SendOptions options, OutboxState state);

}  // namespace zelto::chat
