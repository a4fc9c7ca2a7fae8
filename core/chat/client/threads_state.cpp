/*
 * The root message alone decides which chat the open thread belongs to.
 */
#include "core/chat/client/threads_state.hpp"

namespace zelto::chat {

void ThreadsState::forget(const Uuid& conversation_id) {
  if (open_thread && open_thread->root.conversation_id == conversation_id) open_thread.reset();
}

}  // namespace zelto::chat
