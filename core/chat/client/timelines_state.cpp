/*
 * Removes one chat from the state's maps, each of which is keyed in its own way.
 */
#include "core/chat/client/timelines_state.hpp"

namespace zelto::chat {

void TimelinesState::forget(const Uuid& conversation_id) {
  timelines.erase(conversation_id);
  stale_timelines.erase(conversation_id);
  pins.erase(conversation_id);
  // The keys here are attachment ids, so the whole map is searched by value.
  std::erase_if(attachment_chats,
                [&](const auto& entry) { return entry.second == conversation_id; });
  if (open_chat == conversation_id) open_chat.reset();
}

}  // namespace zelto::chat
