#pragma once
// Closing the open chat: the page shows none. What the client holds for the chat stays.

namespace zelto::chat {

class CoreClient;

void chat_close(CoreClient& client);

}  // namespace zelto::chat
