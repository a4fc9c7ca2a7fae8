/*
 * Closes the open chat in the shared timelines under the core lock, without emitting an event.
 */
#include "core/chat/timeline/chat_close.hpp"

#include "core/chat/client/core_client.hpp"

namespace zelto::chat {

void chat_close(CoreClient& client) {
  client.chat().with([](ChatState& state) { state.timelines.close(); });
}

}  // namespace zelto::chat
