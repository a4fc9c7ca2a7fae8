/*
 * Looks a message up by id with linear scans, because the loaded collections are not keyed by
 * message id, and stops at the first match.
 */
#include "core/chat/client/loaded_message.hpp"

namespace zelto::chat {

// The order of the scans decides which copy is answered: a pinned message that is also in a
// timeline comes from the timeline. The pointer leads into `state` itself, not to a copy.
const core::Message* chat_find_loaded_message(const ChatState& state, const Uuid& message_id) {
  for (const auto& [chat, timeline] : state.timelines) {
    for (const auto& [seq, message] : timeline.messages) {
      if (message.id == message_id) return &message;
    }
  }
  for (const auto& [chat, pins] : state.history.pins) {
    for (const core::Message& message : pins) {
      if (message.id == message_id) return &message;
    }
  }
  for (const auto& [chat, row] : state.list.conversations) {
    if (row.last_message && row.last_message->id == message_id) return &*row.last_message;
  }
  if (const auto& thread = state.threads.open_thread) {
    if (thread->root.id == message_id) return &thread->root;
    for (const auto& [seq, reply] : thread->replies) {
      if (reply.id == message_id) return &reply;
    }
  }
  return nullptr;
}

}  // namespace zelto::chat
