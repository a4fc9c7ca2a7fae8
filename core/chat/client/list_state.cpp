/*
 * Erases one chat from the maps keyed by chat; folders, spaces and the restored head keep any
 * mention of it.
 */
#include "core/chat/client/list_state.hpp"

namespace zelto::chat {

void ListState::forget(const Uuid& conversation_id) {
  conversations.erase(conversation_id);
  details.erase(conversation_id);
  scheduled.erase(conversation_id);
  draft_generations.erase(conversation_id);
}

}  // namespace zelto::chat
