#pragma once
// The server's hello, the first frame of every live connection.

#include "core/events/server_event_records.hpp"

namespace zelto::chat {

class CoreClient;

// Under one hold of the core lock: the person's id, the connection's session id and the edit
// window (whatever its value) go into the chat state, then `online` with everyone online and
// `limits` with the edit window are emitted.
void chat_apply_hello(CoreClient& client, const core::Hello& hello);

}  // namespace zelto::chat
