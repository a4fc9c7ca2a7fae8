#include "core/chat/chat_close.hpp"

#include "core/chat/core_client.hpp"

namespace zelto::chat {

void chat_close(CoreClient& client) {
  client.chat().with([](ChatState& state) { state.open_chat.reset(); });
}

}  // namespace zelto::chat
