/*
 * Erases one chat from the history state; a chat it does not hold changes nothing.
 */
#include "core/chat/client/history_state.hpp"

namespace zelto::chat {

void HistoryState::forget(const Uuid& conversation_id) {
  pins.erase(conversation_id);
  cleared_applied.erase(conversation_id);
  live_max_seq.erase(conversation_id);
  stored_answers.without_messages.erase(conversation_id);
  // Keyed by attachment, so the chat's entries are found by value in a pass over the whole map.
  std::erase_if(attachment_chats,
                [&](const auto& entry) { return entry.second == conversation_id; });
}

}  // namespace zelto::chat
